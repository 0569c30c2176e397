#!/usr/bin/env python3
# Writes the expected report files of reports_test.cpp from the fixture
# below and the report layouts (formats, order of printer codes, frame
# characters), independently of the program. Run it from this directory
# after a deliberate change of a layout or of the fixture, and read the
# difference before committing it.
import math

ESC = "\x1b"
BAR = "\xb3"                       # code page 437 vertical frame bar
EPSON = {
    "strike1": ESC + "G", "strike0": ESC + "H", "bold1": ESC + "E", "bold0": ESC + "F",
    "elite1": ESC + "M", "elite0": ESC + "P", "cond1": "\x0f", "cond0": "\x12",
    "sub": ESC + "S\x01", "script0": ESC + "T", "ff": "\x0c",
}
def dw(n): return ESC + "W" + chr(n)
def ul(n): return ESC + "-" + chr(n)

COMPANY = "KNJIGOVODSTVO TEST d.o.o."
S_DATE = "221226"

def frame(pos, width):
    left, right = ("\xd5", "\xb8") if pos == "UPPER" else ("\xc6", "\xb5")
    return left + "\xcd" * (width - 3) + right + "\n"

def firm_heading():
    e = EPSON
    return e["elite1"] + e["cond1"] + e["sub"] + "\n" + e["elite0"] + e["cond0"] + e["script0"]

def heading_start(strike):
    e = EPSON
    s = e["strike1"] if strike else ""
    return s + e["bold1"] + firm_heading() + "%75s\n\n\n\n\n" % COMPANY + e["bold0"] + dw(1)

def r2(v): return float("%15.2f" % v)
def r3(v): return float("%15.3f" % v)

# --- the fixture (the same as in reports_test.cpp) -----------------------------
# name, code, unit, kol, mcijena, scijena, 0cijena, promtg, min
ARTICLES = [
    ("ALFA VIJAK", "A1", "KOM", 12, 5, 4, 6, 3, 20),
    ("BETA MATICA", "B1", "KOM", 80, 1.5, 1.25, 2, 20, 50),
    ("CEMENT", "C1", "KG", 50, 3.6, 3.5, 4.2, 0, 50),
    ("DRVO", "D1", "M3", -1.5, 120, 100, 150, 1.5, 2),
    ("ZICA POCINCANA", "Z1", "M", 0, 0, 0, 0, 0, 0),
]
# type, number, partner, date, remark; lines: article, q, c, m, p, r, tbr, zt, pp
DOCS = [
    ("U", 1, "DOBAVLJAC PRVI", "050326", "Prva nabava",
     [("ALFA VIJAK", 10, 4, 0, 22, 0, 1, 0, 0), ("BETA MATICA", 100, 1.25, 0, 22, 10, 1.5, 0, 0)]),
    ("U", 2, "DOBAVLJAC DRUGI", "100326", "Druga nabava",
     [("CEMENT", 50, 3.333, 0, 10, 0, 2, 0.5, 0), ("ZICA POCINCANA", 100, 0.2, 0, 10, 0, 0, 0, 0),
      ("ALFA VIJAK", 5, 4.5, 0, 22, 0, 1.9, 0, 0.1)]),
    ("U", 3, "DOBAVLJAC PRVI", "010226", "Veljaca", [("ALFA VIJAK", 1, 3, 0, 22, 0, 1, 0, 0)]),
    ("I", 1, "KUPAC JEDAN", "120326", "Prodaja 1",
     [("ALFA VIJAK", 3, 6, 0, 22, 0, 1, 0, 0), ("BETA MATICA", 20, 2, 0, 22, 5, 1.5, 0, 0)]),
    ("I", 2, "KUPAC DVA", "200326", "Prodaja 2",
     [("DRVO", 1.5, 100, 0, 0, 0, 0, 0, 0), ("ALFA VIJAK", 0.5, 6.125, 0, 22, 0, 1, 0, 0)]),
    ("I", 3, "KUPAC JEDAN", "250326", "", []),
    ("C", 1, "DOBAVLJAC PRVI", "050326", "Kalkulacija", [("ALFA VIJAK", 2, 4, 25, 22, 0, 1, 0, 0)]),
]

def lines_of(tip):
    """Lines of a type with their document, in the order they were added."""
    out = []
    for d in DOCS:
        if d[0] == tip:
            for l in d[5]:
                out.append((d, l))
    return out

def art(name):
    return next(a for a in ARTICLES if a[0] == name)

def date_key(d): return d[4:6] + d[2:4] + d[0:2]
def inside(date, od, do):
    return date == "" or (date_key(od) <= date_key(date) <= date_key(do))

def write(name, text):
    with open(name, "wb") as f:
        f.write(text.encode("latin-1"))

# --- a) stock state ---------------------------------------------------------------
def stanje():
    e = EPSON
    s = heading_start(False) + "            STANJE SKLADISTA\n" + dw(0)
    s += "     Datum: %-6.6s\n     Od %s do %s\n\n" % (S_DATE, "", "")
    s += frame("UPPER", 80)
    s += "%c Naziv artikla              %c Stanje    %c Cijena    %c Iznos         %c Promet %c\n" % ((BAR,) * 6)
    s += frame("MID", 80) + e["strike0"]
    m = a_ = u = 0.0
    for name, code, jm, kol, mc, sc, c0, prom, mn in ARTICLES:
        s += "%c %-27.27s%c%11.3f%c%11.2f%c%15.2f%c%8.3f%c\n" % (BAR, name, BAR, kol, BAR, sc, BAR, kol * sc, BAR, prom, BAR)
        m += kol * mc; a_ += kol * sc; u += kol * c0
    s += "\n\nUkupno po najvi{oj cijeni: %15.2f\n" % m
    s += "Ukupno po srednjoj cijeni: %15.2f\n" % a_
    s += "Ukupno po zadanoj cijeni:  %15.2f\n" % u
    return s + e["ff"]

# --- b) article turnover -------------------------------------------------------------
def promet_artikla(name, od, do):
    e = EPSON
    s = heading_start(True) + "               PROMET ARTIKLA:" + dw(0) + " %-30.30s\n" % name
    s += "                        za period od %-6.6s do %-6.6s\n" % (od, do)
    s += "     Datum: %-6.6s\n     Od %s do %s\n\n" % (S_DATE, name, "")
    s += frame("UPPER", 80)
    s += "%c Dobavljac / Potrosac    %c Datum%c Br.   %c Kolicina  %c Cijena   %c Iznos       %c\n" % ((BAR,) * 7)
    s += frame("MID", 80) + e["strike0"]
    sums = []
    for tip, title in (("U", "\nULAZ:\n"), ("I", "\nIZLAZ:\n")):
        q = v = 0.0
        # key 2 of trans: type, name, then the order of entry
        ls = [(d, l) for d, l in lines_of(tip) if l[0] == name]
        if ls:
            s += ul(1) + title + ul(0)
        for d, l in ls:
            if not inside(d[3], od, do): continue
            kol, c = l[1], l[2]
            s += "%c %-24.24s%c%-6s%c%-7s%c%11.3f%c%10.2f%c%13.2f%c\n" % (
                BAR, d[2], BAR, d[3], BAR, "%7d" % d[1], BAR, kol, BAR, c, BAR, kol * c, BAR)
            q += r3(kol); v += r3(kol) * r2(c)
        sums.append((q, v))
    s += "\n           Ukup. kolicina     Ukup. iznos\n\n"
    s += "     Ulaz:    %12.3f   %12.2f\n\n" % sums[0]
    s += "     Izlaz:   %12.3f   %12.2f\n\n" % sums[1]
    s += "     Razlika: %12.3f   %12.2f\n\n" % (sums[0][0] - sums[1][0], sums[0][1] - sums[1][1])
    return s + e["ff"]

# --- c), d) turnover with a partner ------------------------------------------------------
def promet_partner(supplier, dob_pot, od, do, artikldo):
    e = EPSON
    tip = "U" if supplier else "I"
    s = heading_start(True)
    s += ("         PROMET SA DOBAVLJACEM\n" if supplier else "         PROMET SA POTROSACEM\n") + dw(0)
    s += ("          Za dobavljaca: %-30.30s\n" if supplier else "          Za potrosaca: %-30.30s\n") % dob_pot
    s += "                        za period od %-6.6s do %-6.6s\n" % (od, do)
    s += "     Datum: %-6.6s\n     Od %s do %s\n" % (S_DATE, "", artikldo)
    s += "\n\n\n" if supplier else "\n\n"
    s += frame("UPPER", 80)
    if supplier:
        s += "%c Naziv artikla                   %cJ.m.%c Kolicina   %c Cijena S %c Iznos        %c\n" % ((BAR,) * 6)
    else:
        s += "%c Naziv artikla                    %cJ.m.%c Kolicina   %c Cijena   %c Iznos       %c\n" % ((BAR,) * 6)
    s += frame("MID", 80) + e["strike0"]
    # key 3: type, partner, article, order of entry
    ls = [(d, l) for d, l in lines_of(tip) if d[2].upper().startswith(dob_pot.upper())]
    order = {id(x): i for i, x in enumerate(ls)}
    ls.sort(key=lambda x: (x[0][2].upper(), x[1][0].upper(), order[id(x)]))
    groups = []
    for d, l in ls:
        if groups and groups[-1][0] == (d[2], l[0]):
            groups[-1][1].append((d, l))
        else:
            groups.append(((d[2], l[0]), [(d, l)]))
    grand = 0.0
    for (firma, name), g in groups:
        if artikldo and name[:len(artikldo)] > artikldo: continue
        q = v = 0.0; price = None
        for d, l in g:
            if not inside(d[3], od, do): continue
            q += r3(l[1]); v += r3(l[1]) * r2(l[2]); price = l[2]
        if price is None: continue
        a = art(name)
        if supplier:
            s += "%c %-31.31s %c%-4.4s%c %11.3f%c%10.2f%c%14.2f%c\n" % (BAR, name, BAR, a[2], BAR, q, BAR, price, BAR, v, BAR)
        else:
            s += "%c %-32.32s %c%-4.4s%c %11.3f%c%10.2f%c%13.2f%c\n" % (BAR, name, BAR, a[2], BAR, q, BAR, price, BAR, v, BAR)
        grand += v
    s += "\n                                                              Iznos ukupno\n\n"
    s += "                                                              %15.2f\n" % grand
    return s + e["ff"]

# --- e) warehouse turnover, f) purchase list ------------------------------------------------
def promet_skladista():
    e = EPSON
    s = heading_start(True) + "             PROMET SKLADISTA\n" + dw(0)
    s += "     Datum: %-6.6s\n     Od %s do %s\n\n" % (S_DATE, "", "")
    s += frame("UPPER", 80)
    s += "%c Naziv artikla                      %cJ.m.%c Ul. kol.  %c Iz. kol.  %c Razlika   %c\n" % ((BAR,) * 6)
    s += frame("MID", 80) + e["strike0"]
    for a in ARTICLES:
        qi = sum(r3(l[1]) for d, l in lines_of("U") if l[0] == a[0])
        qo = sum(r3(l[1]) for d, l in lines_of("I") if l[0] == a[0])
        s += "%c %-35.35s%c%-4.4s%c%11.3f%c%11.3f%c%11.3f%c\n" % (BAR, a[0], BAR, a[2], BAR, qi, BAR, qo, BAR, qi - qo, BAR)
    return s + e["ff"]

def nabavna():
    e = EPSON
    s = heading_start(True) + "             NABAVNA LISTA\n" + dw(0)
    s += "     Datum: %-6.6s\n     Od %s do %s\n" % (S_DATE, "", "")
    s += frame("UPPER", 80)
    s += "%c Naziv artikla                        %c Stanje     %c Minimum    %c Za nabavu  %c\n" % ((BAR,) * 5)
    s += frame("MID", 80) + e["strike0"]
    for a in ARTICLES:
        if a[3] < a[8]:
            s += "%c %-37.37s%c%11.3f %c%11.3f %c%11.3f %c\n" % (BAR, a[0], BAR, a[3], BAR, a[8], BAR, a[8] - a[3], BAR)
    return s + e["ff"]

# --- g) trade book, tax summary ----------------------------------------------------------
def amounts(l):
    _, q, c, m, p, r, tbr, z, f = l
    a = q * c + q * z
    n = a - a * r / 100.0
    w = n * m / 100.0
    tax = (n + w) * p / 100.0
    fixed = q * f
    return n, w, tax + fixed, tax, fixed

def by_key2():
    order = {id(d): i for i, d in enumerate(DOCS)}
    return sorted(DOCS, key=lambda d: (d[0], date_key(d[3]), order[id(d)]))

def trgovacka(partner_name, partner_code):
    e = EPSON
    s = heading_start(True) + "         TRGOVACKA KNJIGA\n" + dw(0)
    s += "     Za period od %-6.6s do %-6.6s\n" % ("000000", "999999")
    s += "     Za korisnika: %s, %s\n" % (partner_name, partner_code)
    s += "     Za ulazni  tip: %s\n     Za izlazni tip: %s\n" % ("U", "I")
    s += e["cond1"] + "\n\n\n" + frame("UPPER", 130)
    s += "%c %-7.7s   %6.6s   %-40.40s %c %-15.15s   %-5.5s   %-19.10s %c %-15.15s %c\n" % (
        BAR, "", "", "", BAR, "N A B A V A", "", "", BAR, "PRODAJA", BAR)
    f2 = "%c %-7.7s %c %6.6s %c %-40.40s %c %-13.13s %c %-13.13s %c %-13.13s %c %-15.15s %c\n"
    s += f2 % (BAR, "Redni", BAR, "Datum", BAR, "Opis", BAR, "Prod. Vrj.", BAR, "Iznos P.P.", BAR, "Prod. Vrj.", BAR, "Prod. Vrj.", BAR)
    s += f2 % (BAR, "Broj", BAR, "", BAR, "", BAR, "bez P.P.", BAR, "", BAR, "sa P.P.", BAR, "sa P.P.", BAR)
    s += frame("MID", 130) + e["strike0"]
    row = "%c %-7.7s %c %6.6s %c %-40.40s %c %13.2f %c %13.2f %c %13.2f %c %15.2f %c\n"
    t = [0.0] * 4
    for d in by_key2():
        if not d[5] or d[0] not in ("U", "I"): continue
        N = W = X = 0.0
        for l in d[5]:
            n, w, x, _, _ = amounts(l)
            N += n; W += w; X += x
        if d[0] == "U":
            s += row % (BAR, "%7d" % d[1], BAR, d[3], BAR, d[4], BAR, N + W, BAR, X, BAR, N + W + X, BAR, 0, BAR)
            t[0] += N + W; t[1] += X; t[2] += N + W + X
        else:
            s += row % (BAR, "%7d" % d[1], BAR, d[3], BAR, d[4], BAR, 0, BAR, 0, BAR, 0, BAR, N + W + X, BAR)
            t[3] += N + W + X
    s += row % (BAR, "UKUPNO", " ", "", " ", "", BAR, t[0], BAR, t[1], BAR, t[2], BAR, t[3], BAR)
    return s + e["cond0"] + e["ff"]

def porez():
    slots = []  # [tariff, tax, fixed, total]
    for d in by_key2():
        if d[0] != "U": continue
        for l in d[5]:
            n, w, x, tax, fixed = amounts(l)
            for sl in slots:
                if sl[0] == l[6]:
                    sl[1] += tax; sl[2] += fixed; sl[3] += x
                    break
            else:
                slots.append([l[6], tax, fixed, x])
    s = "\n   Prikaz poreza na promet\n\n"
    for sl in slots:
        s += "  Tar: %-4.2f %10.2f +%10.2f =%10.2f\n" % tuple(sl)
    return s + EPSON["ff"]

# --- the printed invoice -----------------------------------------------------------------
KEYWORDS = None
def invoice(dsc_path, doc):
    tip, br, firma, date, rem, lines = doc
    header = {"BROJ": "%7d" % br, "TIP": tip, "NAZIV": firma, "DATUM": date, "ADRESA1": "", "ADRESA2": "",
              "BRDOK": "", "NAPOMENA": rem, "ZIRO": ""}
    src = open(dsc_path, "rb").read().decode("latin-1")
    out = []
    T = [0.0] * 7
    slots = []
    st = {"occ": 1, "slot": 0, "line": None, "a": None}
    def current(occ):
        l = lines[occ - 1]
        name, q, c, m, p, r, tbr, z, f = l
        n = q * c; g = z * q + n; d = g * r / 100.0; h = g - g * r / 100.0; o = h * m / 100.0
        t = (h + o) * p / 100.0 + q * f
        T[1] += r2(h); T[2] += g; T[3] += r2(h + o); T[4] += r2(h + o + t); T[5] += r2(h); T[6] += r2(d)
        tar = math.floor(tbr)
        for sl in slots:
            if sl[0] == tar:
                sl[1] += (h + o) * p / 100.0; sl[2] += q * f; sl[3] += t
                break
        else:
            if len(slots) < 50: slots.append([tar, (h + o) * p / 100.0, q * f, t])
        st["line"] = l; st["a"] = (n, g, d, h, o, t)
    current(1)
    i = 0
    skipping = False
    def isal(ch): return ch.isascii() and ch.isalnum()
    while i < len(src):
        ch = src[i]
        if isal(ch):
            j = i
            while j < len(src) and isal(src[j]): j += 1
            w = src[i:j]; i = j
            if skipping:
                if w == "KRAJRED": skipping = False
                continue
            l = st["line"]; n, g, d, h, o, t = st["a"]
            name, q, c, m, p, r, tbr, z, f = l
            qq = q + 0.000000001
            sl = slots[st["slot"]] if st["slot"] < len(slots) else None
            if w in header: out.append(header[w])
            elif w == "NOVIRED":
                st["occ"] += 1
                if st["occ"] > len(lines): skipping = True
                else: current(st["occ"])
            elif w == "ARTIKL":
                i += 1
                j = i
                while j < len(src) and isal(src[j]): j += 1
                width = int(src[i:j]) if src[i:j].isdigit() else 0
                i = j
                out.append(("%-*.*s" % (width, width, name)))
            elif w == "RBR": out.append("%4d" % st["occ"])
            elif w == "KOL": out.append("%8.3f" % q)
            elif w == "JM": out.append("%-5.5s" % art(name)[2])
            elif w == "CIJENA": out.append("%9.2f " % c)
            elif w == "CIJENAxM": out.append("%9.2f " % ((h + o) / qq))
            elif w == "CIJENAxMP": out.append("%9.2f " % ((h + o + t) / qq))
            elif w == "CIJENAxP": out.append("%9.2f " % ((h + t) / qq))
            elif w == "VRIJEDxC": out.append("%11.2f " % h)
            elif w == "VRIJEDxCM": out.append("%11.2f " % (h + o))
            elif w == "VRIJEDxCMP": out.append("%11.2f " % (h + o + t))
            elif w == "MARZA": out.append("%5.1f" % m)
            elif w == "RABAT": out.append("%5.1f" % r)
            elif w == "ZT": out.append("%5.1f" % z)
            elif w in ("POREZ", "P1"): out.append("%5.2f" % p)
            elif w == "PP": out.append("%6.2f" % f)
            elif w == "IZNOSP": out.append("%9.2f " % t)
            elif w == "TARIFNI": out.append("%4.1f" % tbr)
            elif w == "UKUPNO": out.append("%12.2f " % T[1])
            elif w == "UKUPNOxN": out.append("%12.2f " % T[2])
            elif w == "UKUPNOxCM": out.append("%12.2f " % T[3])
            elif w == "UKUPNOxCMP": out.append("%12.2f " % T[4])
            elif w == "MxUKUPNO": out.append("%12.2f " % (T[3] - T[5]))
            elif w == "RxUKUPNO": out.append("%12.2f " % T[6])
            elif w == "PxUKUPNO": out.append("%12.2f " % (T[4] - T[3]))
            elif w == "NOVITARIFNI": st["slot"] += 1
            elif w == "TARIFNIN": out.append("%3.0f" % sl[0] if sl else " " * 11)
            elif w == "TARIFNI1U": out.append("%11.2f" % sl[1] if sl else " " * 11)
            elif w == "TARIFNI2U": out.append("%11.2f" % sl[2] if sl else " " * 11)
            elif w == "TARIFNIU": out.append("%11.2f" % sl[3] if sl else " " * 11)
            elif w == "KRAJRED": pass
            else: out.append(w)
            continue
        i += 1
        if skipping: continue
        if ch == "$":
            a = src[i]; i += 1
            out.append({"B": EPSON["bold1"], "b": EPSON["bold0"], "C": EPSON["cond1"], "c": EPSON["cond0"]}.get(a, ""))
            continue
        out.append(ch)
    return "".join(out) + EPSON["ff"]

write("stanje.txt", stanje())
write("artikl.txt", promet_artikla("ALFA VIJAK", "010326", "310326"))
write("dobav.txt", promet_partner(True, "DOBAVLJAC", "010326", "310326", ""))
write("potros.txt", promet_partner(False, "KUPAC JEDAN", "000000", "999999", ""))
write("sklad.txt", promet_skladista())
write("nabavna.txt", nabavna())
write("trg.txt", trgovacka("", ""))
write("porez.txt", porez())
write("racun_I.txt", invoice("../../../src/stock/dsc/racun_I.dsc", DOCS[3]))
