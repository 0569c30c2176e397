#pragma once
// The e-invoice area on fresh data files: a firm, partners, articles,
// tariffs and documents typed as records, and the tax administration's
// validation of what is written (the UBL schema with xmllint, both rule
// sets with Saxon). The validation material is ../shared/eracun beside the
// source tree; a test that cannot find it fails and says so.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/einvoice_data.h"
#include "app/identifiers.h"
#include "common/area_fixture.h"
#include "eracun/eracun_area.h"
#include "store/isam_codes.h"

namespace knjiga::test {

// An OIB with its check digit from ten digits.
inline std::string oib_of(const std::string& ten) { return ten + *mod11_10_check_digit(ten); }

// The folder of the tax administration's materials; empty when missing.
inline std::string eracun_materials() {
    const std::string dir = std::string(KNJIGA_SOURCE_DIR) + "/../shared/eracun";
    return std::filesystem::exists(dir + "/xsd/maindoc/UBL-Invoice-2.1.xsd") ? dir : std::string();
}

// The output of a command (stderr with it) and its exit status.
inline int run_command(const std::string& command, std::string* output) {
    output->clear();
    std::FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    if (p == nullptr) return -1;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) output->append(buf, n);
    const int status = ::pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What the validation of one file found: schema errors and every fatal
// assertion of either rule set (their ids and texts).
struct Validation {
    std::string schema;               // xmllint's complaint, empty when valid
    std::vector<std::string> fatal;   // "BR-CO-15: ..." of both XSLTs
};

// Validates every .xml file of `dir`: xmllint per file against the schema
// of its root, Saxon once per rule set over the whole folder. Fails the
// test when the materials or the tools are missing.
inline std::map<std::string, Validation> validate_folder(const std::string& dir) {
    std::map<std::string, Validation> out;
    const std::string shared = eracun_materials();
    if (shared.empty()) {
        ADD_FAILURE() << "../shared/eracun (the tax administration's schemas and rules) is missing: "
                         "the e-invoices cannot be validated";
        return out;
    }
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        if (e.path().extension() != ".xml") continue;
        const std::string name = e.path().filename();
        std::string text;
        std::FILE* f = std::fopen(e.path().c_str(), "rb");
        char head[512] = {};
        if (f) {
            std::fread(head, 1, sizeof head - 1, f);
            std::fclose(f);
        }
        const bool credit = std::string(head).find("CreditNote") != std::string::npos;
        const std::string xsd = shared + (credit ? "/xsd/maindoc/UBL-CreditNote-2.1.xsd" : "/xsd/maindoc/UBL-Invoice-2.1.xsd");
        const int rc = run_command("xmllint --noout --nonet --schema '" + xsd + "' '" + e.path().string() + "'", &text);
        out[name].schema = rc == 0 ? std::string() : text;
    }
    for (const char* xslt : {"EN16931-UBL-validation.xslt", "HR-CIUS-EXT-EN16931-UBL.xslt"}) {
        const std::string svrl = dir + "/svrl";
        std::filesystem::remove_all(svrl);
        std::filesystem::create_directories(svrl);
        std::string text;
        const int rc = run_command("java -jar /usr/share/java/Saxon-HE.jar -s:'" + dir + "' -xsl:'" + shared +
                                       "/xslt/" + xslt + "' -o:'" + svrl + "'",
                                   &text);
        if (rc != 0) {
            ADD_FAILURE() << "Saxon with " << xslt << " did not run: " << text;
            continue;
        }
        for (auto& [name, v] : out) {
            std::FILE* f = std::fopen((svrl + "/" + name).c_str(), "rb");
            if (f == nullptr) {
                ADD_FAILURE() << "no SVRL for " << name << " from " << xslt;
                continue;
            }
            std::string s;
            char buf[4096];
            std::size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
            std::fclose(f);
            for (std::size_t at = s.find("failed-assert"); at != std::string::npos; at = s.find("failed-assert", at + 1)) {
                const std::size_t end = s.find("failed-assert>", at + 1);
                const std::string block = s.substr(at, end == std::string::npos ? 400 : end - at);
                if (block.find("flag=\"fatal\"") == std::string::npos) continue;
                const std::size_t t = block.find("<svrl:text>");
                v.fatal.push_back(std::string(xslt) + ": " +
                                  (t == std::string::npos ? block.substr(0, 300) : block.substr(t + 11, 300)));
                at = end == std::string::npos ? s.size() - 1 : end;
            }
        }
    }
    return out;
}

// One line of a document: article, quantity, price and the pricing's
// figures.
struct Line {
    std::string article;
    double q = 1, c = 0, p = 25, tbr = 1, r = 0, z = 0, m = 0, f = 0;
    std::string jm = "kom";
};

class EracunFixture : public AreaFixture<EracunArea> {
protected:
    EInvoiceData data{isam, defs};

    void add_record(int pos, const RecordBuffer& r) {
        ASSERT_EQ(isam.isam_add(defs[static_cast<std::size_t>(pos)].file_no, r), 0)
            << defs[static_cast<std::size_t>(pos)].name;
    }

    // A firm with everything an e-invoice needs.
    void firm() {
        RecordBuffer f = EInvoiceData::record(kEfirma);
        f.set_text("ef_id", "1");
        f.set_text("ef_oib", oib_of("1234567890"));
        f.set_text("ef_naziv", "@ITO ]ORAVO d.o.o.");
        f.set_text("ef_ulica", "Ulica 1");
        f.set_text("ef_grad", "^AKOVEC");
        f.set_text("ef_zip", "40000");
        f.set_text("ef_drzava", "HR");
        f.set_text("ef_iban", "HR1723600001101234565");
        f.set_text("ef_pdv_st", "D");
        f.set_text("ef_oper", "Ivo Ivi}");
        f.set_text("ef_oper_oib", oib_of("2345678901"));
        f.set_text("ef_prostor", "P1");
        f.set_text("ef_uredaj", "1");
        ASSERT_EQ(data.put(kEfirma, f), 0);
    }
    // A partner card with its e-invoice data (no OIB when oib is empty).
    void partner(const std::string& code, const std::string& name, const std::string& oib) {
        RecordBuffer k(find_record("kupdob"));
        k.set_text("k_kupdob_cd", code);
        k.set_text("k_kupdob", name);
        k.set_text("k_adr1", "Trg 2");
        k.set_text("k_adr2", "RIJEKA");
        k.set_text("k_zip", "51000");
        add_record(kFkupdob, k);
        RecordBuffer e = EInvoiceData::record(kEpartner);
        e.set_text("ep_kupdob_cd", code);
        e.set_text("ep_oib", oib);
        e.set_text("ep_shema", "9934");
        e.set_text("ep_adresa", oib);
        e.set_text("ep_drzava", "HR");
        ASSERT_EQ(data.put(kEpartner, e), 0);
    }
    void article(const std::string& name, const std::string& code, const std::string& kpd,
                 const std::string& unit = "H87") {
        RecordBuffer s(find_record("sklad"));
        s.set_text("s_artikl", name);
        s.set_text("s_artikl_cdl", code);
        s.set_text("s_jm", "kom");
        add_record(kSklad, s);
        RecordBuffer e = EInvoiceData::record(kEartikl);
        e.set_text("ea_artikl_cdl", code);
        e.set_text("ea_kpd", kpd);
        e.set_text("ea_jed", unit);
        ASSERT_EQ(data.put(kEartikl, e), 0);
    }
    void tariff(double tbr, const std::string& category, const std::string& reason, const std::string& vatex = "") {
        RecordBuffer t = EInvoiceData::record(kEtarifa);
        t.set_text("et_tbr", EInvoiceData::tariff_key(tbr));
        t.set_text("et_kat", category);
        t.set_text("et_razlog", reason);
        t.set_text("et_vatex", vatex);
        ASSERT_EQ(data.put(kEtarifa, t), 0);
    }
    // A document with its lines; number as typed.
    void document(const std::string& type, int number, const std::string& partner_name,
                  const std::vector<Line>& lines, const std::string& date = "150326",
                  const std::string& due = "150426") {
        char br[16];
        std::snprintf(br, sizeof br, "%7d", number);
        RecordBuffer h(find_record("faktur"));
        h.set_text("f_firma", partner_name);
        h.set_text("f_tip", type);
        h.set_text("f_br", br);
        h.set_text("f_date", date);
        h.set_text("f_date2", due);
        add_record(kFaktur, h);
        int rbr = 1;
        for (const Line& l : lines) {
            RecordBuffer t(find_record("trans"));
            t.set_text("t_artikl", l.article);
            t.set_text("t_tip", type);
            t.set_text("t_br", br);
            t.set_text("t_date", date);
            t.set_text("t_firma", partner_name);
            t.set_number("t_kol", l.q);
            t.set_number("t_cijena", l.c);
            t.set_number("t_marza", l.m);
            t.set_number("t_porez", l.p);
            t.set_number("t_rabat", l.r);
            t.set_number("t_tbr", l.tbr);
            t.set_number("t_zt", l.z);
            t.set_number("t_pp", l.f);
            t.set_text("t_jm", l.jm);
            t.set_integer("t_rbr", rbr++);
            add_record(kTrans, t);
        }
    }
};

}  // namespace knjiga::test
