form engine_report 8 60
entry init_report
exit leave_report
key PF5 ^menu_tgg
screen
|FILTERI                       MENU
|Od: ______                    ____________________
|Do: ______                    ____________________
|Tip: _                        ____________________
|Dat: ______
|
|
|<F5> - FILTERI
fields
p_od       date=ddmmyy edit=digits
-          menu init="a) Kartice" ctrl="^report_a"
p_do       date=ddmmyy edit=digits
-          menu init="b) Promet" ctrl="^report_b"
p_tip      upper
-          menu init="x) Izlaz" ctrl="^sm_exit"
p_datum    date=ddmmyy edit=digits init="@today"
end
