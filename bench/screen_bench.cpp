// The input engine under load: 100,000 keys through a form whose table is a
// scrolling array of 250 rows, on the in-memory terminal. Reports the CPU
// cost per key and the cells written to the terminal per key.
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "screen/keyset.h"
#include "screen/memory_terminal.h"
#include "screen/screen.h"

namespace {

// The drawn table row and the 13 blank lines under it hold the 14 visible occurrences; maxocc
// gives the array its 250 rows behind them. The two calc entries keep the column totals, so a
// changed amount also costs a sum over its column.
const char kForm[] =
    "form bench 24 80\n"
    "screen\n"
    "|                              NALOG ZA KNJIZENJE\n"
    "|Nalog: _______  Datum: ______   Opis: ______________________________\n"
    "|──────────────────────────────────────────────────────────────────────────────\n"
    "|Konto   Opis                          Dug              Pot              Sal\n"
    "|______  ____________________________  _______________  _______________  ___\n"
    "|\n|\n|\n|\n|\n|\n|\n|\n|\n|\n|\n|\n|\n"
    "|──────────────────────────────────────────────────────────────────────────────\n"
    "|Ukupno:                               _______________  _______________\n"
    "|\n|\n|\n|\n"
    "fields\n"
    "n_nalog edit=digits right\n"
    "n_date date=ddmmyy edit=digits\n"
    "n_opis len=40\n"
    "t_konto occ=14 maxocc=250 scroll=rows edit=digits\n"
    "t_opis occ=14 maxocc=250 scroll=rows len=50\n"
    "t_dug occ=14 maxocc=250 scroll=rows edit=numeric right currency=\"n rn2yn\" calc=\"t_saldo_dug = @sum t_dug\"\n"
    "t_pot occ=14 maxocc=250 scroll=rows edit=numeric right currency=\"n rn2yn\" calc=\"t_saldo_pot = @sum t_pot\"\n"
    "t_sal occ=14 maxocc=250 scroll=rows protect\n"
    "t_saldo_dug right protect currency=\"n rn2ny\"\n"
    "t_saldo_pot right protect currency=\"n rn2ny\"\n"
    "end\n";

// User plus system time of the whole process, so time spent waiting for a processor does not
// count. Only the difference of two calls is of use.
double cpu_seconds() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
           static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace knjiga;
    const long keys_wanted = argc > 1 ? std::atol(argv[1]) : 100000;

    MemoryTerminal term;
    Screen screen(term);
    // The length leaves out the terminating zero of the literal.
    const EmbeddedText forms[] = {{"bench", kForm, sizeof kForm - 1}};
    std::string error;
    if (!screen.install_forms(forms, 1, &error)) {
        std::fprintf(stderr, "bench form: %s\n", error.c_str());
        return 1;
    }
    screen.sm_form_display("bench");
    screen.load_keyset(keyset_entry());
    // Fills all 250 rows, so that the cursor keys have rows to scroll to. The amount columns stay
    // empty here and get their values from the typed keys.
    for (int i = 1; i <= 250; ++i) {
        screen.sm_field_put_occ("t_konto", i, std::to_string(1000 + i));
        screen.sm_field_put_occ("t_opis", i, "Stavka naloga " + std::to_string(i));
    }
    screen.sm_field_goto_occ("t_konto", 1);

    // One round: type an account, an amount in debit and credit, wander
    // down the table (it scrolls) and back, correct a character.
    const std::string round =
        "<C-End>4711<Tab>Opis<BSpace><Tab>125.50<Tab>0.5<Tab>"
        "<Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Down>"
        "<Up><Up><Up><Up><Left><Left><Right><PgDn><PgUp><Down><Down><Down>";
    // The round is parsed once; the loop below copies the finished events.
    const std::vector<KeyEvent> one = key_script(round);
    long keys = 0;
    std::vector<KeyEvent> script;
    script.reserve(static_cast<std::size_t>(keys_wanted) + one.size());
    while (keys < keys_wanted) {
        for (const KeyEvent& k : one) {
            // Cuts the last round short, so that exactly keys_wanted keys are queued even when
            // that is no multiple of the round's length.
            if (keys >= keys_wanted) break;
            script.push_back(k);
            ++keys;
        }
    }
    // Ends the input call. It is not counted in keys, which the figures per key divide by.
    script.push_back(key_script("<Esc>")[0]);
    term.type(script);
    // Must come after the form is shown and filled, or the cells written for that would be charged
    // to the keys.
    term.reset_counters();

    const double start = cpu_seconds();
    // Works through the whole queued script in one call and returns the key that ended it.
    int result = screen.sm_form_input();
    const double spent = cpu_seconds() - start;

    // Another key here means that the input stopped before the final Esc, so the figures would not
    // stand for the whole script.
    if (result != key::EXIT) {
        std::fprintf(stderr, "input ended with key %d, not EXIT\n", result);
        return 1;
    }
    std::printf("keys:            %ld\n", keys);
    std::printf("cpu per key:     %.2f us\n", spent * 1e6 / static_cast<double>(keys));
    std::printf("cells per key:   %.2f (of %d on the screen)\n",
                static_cast<double>(term.cells_written()) / static_cast<double>(keys), Terminal::kRows * Terminal::kCols);
    std::printf("flushes:         %zu\n", term.flush_count());
    std::printf("rows in use:     %d of %d\n", screen.sm_num_occ("t_dug"), screen.sm_max_occ("t_dug"));
    return 0;
}
