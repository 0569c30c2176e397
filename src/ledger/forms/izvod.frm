form izvod 7 62
# A bank statement (camt.053) read into a new voucher: its file, the
# firm's IBAN of that account, and the bank's account in the chart.
attr 0 16 30 title
screen
|                BANKOVNI IZVOD (camt.053)
|
|  Datoteka:     ______________________________________
|  IBAN racuna:  __________________________
|  Konto banke:  ______
|
|            <End> - ucitaj, <Esc> - odustani
fields
iz_datoteka  len=200 status="Ime datoteke izvoda (XML, camt.053)"
iz_iban      upper len=34 exit=check_account status="IBAN racuna firme na koji se izvod odnosi"
iz_konto     edit=digits status="Konto banke u kontnom planu"
end
