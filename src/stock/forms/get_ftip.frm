form get_ftip 3 10
# The document type whose lines the article form lists.
screen
|
|  Tip: _
|
fields
fff_tip  required upper set=ABCDEFGHIJKLMNOPQRSTUVWXYZ
end
