#pragma once
// The register pattern's conformance suite: what every register does the
// same way (browse, find, add, a duplicate key on add and on edit, edit,
// delete, an empty file), run against one register described by a traits
// class. Each area's tests instantiate it for their registers:
//
//   struct KupdobTraits : ConformanceTraits {
//       using Area = AddressArea;                   // the work area that owns it
//       static Register& reg(Area& a) { return a.book(); }
//       static constexpr const char* kForm = "kupdob";    // its full form
//       static constexpr const char* kFind = "^find_kupdob";
//       static constexpr const char* kKeyField = "k_kupdob_cd";  // names a record (form and record)
//       static constexpr const char* kEditField = "k_kupdob";    // edit_keys() changes it to kEditValue
//       // Sample records 1..3 (seeded, in browse order) and 4 (typed by add_keys).
//       static RecordBuffer record(int n);
//       static std::string key(int n);               // record n's kKeyField text
//       static std::string add_keys(int n);          // record n typed on the cleared form, End
//       static std::string duplicate_keys(int n);    // a new record with record n's key, End
//       static std::string edit_keys();              // kEditField to kEditValue, End
//       static std::string edit_duplicate_keys(int n);  // the shown record gets record n's key, End
//       static std::string find_keys(int n);         // criteria choosing record n, End, Enter
//   };
//   INSTANTIATE_TYPED_TEST_SUITE_P(Kupdob, RegisterConformance, KupdobTraits);
//   INSTANTIATE_TYPED_TEST_SUITE_P(KupdobServer, RegisterConformance, OnServer<KupdobTraits>);
//
// OnServer<T> runs the same register with the store on a database of the
// test server (common/pg_database.h) instead of the data files.
//
// ConformanceTraits gives the defaults a traits class may hide: no further
// functions, no records in other files, the start-up record the first one,
// the edited value "IZMJENA".
//
// Whatever is particular to a register (its order, its messages, its
// hooks) stays in that register's own tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/register.h"
#include "common/area_fixture.h"
#include "common/pg_database.h"
#include "store/isam.h"

namespace knjiga::test {

struct ConformanceTraits {
    // What the register's forms call besides the area's own functions.
    static void add_functions(FunctionRegistry&) {}
    // Records of other files the register needs (after the files are open).
    static void prepare(Isam&, std::vector<FileDef>&) {}
    static constexpr bool kStartsAtLast = false;  // start-up record: last or first
    static constexpr const char* kEditValue = "IZMJENA";
    static constexpr bool kOnServer = false;
};

template <class T>
struct OnServer : T {
    static constexpr bool kOnServer = true;
};

template <class T>
class RegisterConformance : public AreaFixture<typename T::Area> {
protected:
    using Base = AreaFixture<typename T::Area>;
    void SetUp() override {
        if (T::kOnServer) {
            db = std::make_unique<PgDatabase>();
            ASSERT_EQ(open_store(this->isam, Backend::kServer, db.get()), 0);
        }
        Base::SetUp();
        T::prepare(this->isam, this->defs);
    }
    std::unique_ptr<PgDatabase> db;
    void add_functions() override { T::add_functions(this->registry); }

    Register& reg() { return T::reg(*this->area); }
    // Records 1..3 straight into the file, then the area as at start-up.
    void seed() {
        for (int n = 1; n <= 3; ++n) ASSERT_EQ(this->isam.isam_add(reg().data_file(), T::record(n)), 0) << n;
        this->start();
    }
    void open() { ASSERT_EQ(this->screen.sm_form_display(T::kForm), 0); }
    long count() { return this->isam.isam_record_count(reg().data_file()); }
    // The stored records whose key field holds that text.
    std::vector<RecordBuffer> stored(const std::string& key) {
        std::vector<RecordBuffer> out;
        for (const RecordBuffer& r : this->all_records(reg().def().record_name.c_str(), reg().data_file()))
            if (r.text(T::kKeyField) == key) out.push_back(r);
        return out;
    }
    std::string shown() { return this->field(T::kKeyField); }
    // One step away from the start-up record, and one back.
    void away() { T::kStartsAtLast ? reg().prev() : reg().next(); }
    void back() { T::kStartsAtLast ? reg().next() : reg().prev(); }
    int start_record() const { return T::kStartsAtLast ? 3 : 1; }
};

TYPED_TEST_SUITE_P(RegisterConformance);

TYPED_TEST_P(RegisterConformance, AnEmptyFileShowsAnEmptyFormAndAsksNothing) {
    this->start();
    this->open();
    EXPECT_EQ(this->shown(), "");
    this->reg().prev();
    this->reg().next();
    this->reg().edit();
    this->reg().remove();
    EXPECT_TRUE(this->term.seen.empty()) << "no message, question or input";
    EXPECT_EQ(this->count(), 0);
    EXPECT_EQ(this->shown(), "");
}

TYPED_TEST_P(RegisterConformance, BrowsingWalksTheOrderAndStopsSilentlyAtBothEnds) {
    this->seed();
    this->open();
    const int s = this->start_record();
    EXPECT_EQ(this->shown(), TypeParam::key(s));
    this->back();  // past the end: silent, the same record
    EXPECT_EQ(this->shown(), TypeParam::key(s));
    const std::vector<int> walk = s == 1 ? std::vector<int>{2, 3, 3} : std::vector<int>{2, 1, 1};
    for (int n : walk) {
        this->away();
        EXPECT_EQ(this->shown(), TypeParam::key(n));
    }
    this->back();
    EXPECT_EQ(this->shown(), TypeParam::key(2));
    EXPECT_TRUE(this->term.seen.empty()) << "no message waited for a key";
}

TYPED_TEST_P(RegisterConformance, FindShowsTheChosenRecord) {
    this->seed();
    this->open();
    this->term.type(TypeParam::find_keys(2));
    EXPECT_EQ(this->reg().find(TypeParam::kFind), 0);
    EXPECT_EQ(this->shown(), TypeParam::key(2));
    EXPECT_EQ(this->screen.current_form_name(), TypeParam::kForm);
    // A search that is left shows the file's current record.
    this->term.type("<Esc>");
    EXPECT_EQ(this->reg().find(TypeParam::kFind), -1);
    EXPECT_EQ(this->shown(), TypeParam::key(2));
}

TYPED_TEST_P(RegisterConformance, AddStoresTheTypedRecordAndShowsIt) {
    this->seed();
    this->open();
    this->term.type(TypeParam::add_keys(4));
    this->reg().add();
    EXPECT_EQ(this->count(), 4);
    EXPECT_EQ(this->stored(TypeParam::key(4)).size(), 1u);
    EXPECT_EQ(this->shown(), TypeParam::key(4));
    EXPECT_FALSE(this->isam.isam_in_transaction());
    // Browsing goes on from the new record.
    this->reg().prev();
    this->reg().next();
    EXPECT_EQ(this->shown(), TypeParam::key(4));
}

TYPED_TEST_P(RegisterConformance, ADuplicateKeyIsRefusedAndTheStoredRecordShownAgain) {
    this->seed();
    this->open();
    const std::string before = this->shown();
    const RegisterDef& def = this->reg().def();
    // The message, the space bar, then Esc leaves the input (a header with
    // lines asks first whether to drop what was typed: d).
    const std::string leave = this->reg().lines() ? " <Esc>d" : " <Esc>";
    this->term.type(TypeParam::duplicate_keys(2) + leave);
    this->reg().add();
    EXPECT_TRUE(this->term.ever_showed(def.msg_duplicate_add));
    EXPECT_EQ(this->count(), 3);
    EXPECT_EQ(this->shown(), before);

    this->term.type(TypeParam::edit_duplicate_keys(2) + leave);
    this->reg().edit();
    EXPECT_TRUE(this->term.ever_showed(def.msg_duplicate_edit));
    EXPECT_EQ(this->count(), 3);
    EXPECT_EQ(this->stored(before).size(), 1u);
    EXPECT_EQ(this->stored(TypeParam::key(2)).size(), 1u);
    EXPECT_EQ(this->shown(), before);
    EXPECT_FALSE(this->isam.isam_in_transaction());
}

TYPED_TEST_P(RegisterConformance, EditRewritesTheShownRecord) {
    this->seed();
    this->open();
    const std::string key = this->shown();
    this->term.type(TypeParam::edit_keys());
    this->reg().edit();
    const auto after = this->stored(key);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].text(TypeParam::kEditField), TypeParam::kEditValue);
    EXPECT_EQ(this->count(), 3);
    EXPECT_EQ(this->field(TypeParam::kEditField), TypeParam::kEditValue);
    EXPECT_FALSE(this->isam.isam_in_transaction());
}

TYPED_TEST_P(RegisterConformance, DeleteAsksThenShowsThePreviousTheNextOrAnEmptyForm) {
    this->seed();
    this->open();
    this->away();  // record 2
    this->term.type("n");
    this->reg().remove();
    EXPECT_TRUE(this->term.ever_showed(this->reg().def().msg_delete_query));
    EXPECT_EQ(this->count(), 3);

    this->term.type("d");
    this->reg().remove();
    EXPECT_EQ(this->count(), 2);
    EXPECT_TRUE(this->stored(TypeParam::key(2)).empty());
    EXPECT_EQ(this->shown(), TypeParam::key(1));  // the previous one
    this->term.type("d");
    this->reg().remove();
    EXPECT_EQ(this->shown(), TypeParam::key(3));  // none before it: the next
    this->term.type("d");
    this->reg().remove();
    EXPECT_EQ(this->count(), 0);
    EXPECT_EQ(this->shown(), "");
    const std::size_t asked = this->term.seen.size();
    this->reg().remove();  // nothing left: no question
    EXPECT_EQ(this->term.seen.size(), asked);
    EXPECT_FALSE(this->isam.isam_in_transaction());
    EXPECT_FALSE(this->term.ever_showed("GRESKA"));
}

REGISTER_TYPED_TEST_SUITE_P(RegisterConformance, AnEmptyFileShowsAnEmptyFormAndAsksNothing,
                            BrowsingWalksTheOrderAndStopsSilentlyAtBothEnds, FindShowsTheChosenRecord,
                            AddStoresTheTypedRecordAndShowsIt, ADuplicateKeyIsRefusedAndTheStoredRecordShownAgain,
                            EditRewritesTheShownRecord, DeleteAsksThenShowsThePreviousTheNextOrAnEmptyForm);

}  // namespace knjiga::test
