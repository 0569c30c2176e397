/*
 * Holds the expected function names as compile-time tables that tests can compare with what the
 * program has registered. The names are split by the way a form calls them, with a separate table
 * for the controls the screen layer supplies, so a comparison of control functions has to allow
 * for both. The tables hold names only and register nothing themselves.
 */
#pragma once
// Every function the finished program registers, by kind: 24 field
// functions, 106 control functions and 14 screen functions.
#include <array>
#include <string_view>

namespace knjiga::test {

// The size is written out and must change with the list: too many names fail to compile, but too
// few leave empty names at the end without an error.
inline constexpr std::array<std::string_view, 24> kFieldFunctions = {
    "update_sklad", "calc_faktur_fore", "calc_faktur_rew", "update_sklad_cijena",
    "update_fak_num", "copy_ss_full", "calc_faktur", "copy_racun_porez",
    "copy_sf_full", "copy_full_naziv", "attach_n_kupdob_cd", "attach_n_fsklad",
    "get_last_nalog", "copy_nalog_opis", "update_kupdob", "update_kupdob_cd",
    "update_korist", "attach_o_kol", "attach_o_saldo", "attach_k_kupdob",
    "attach_k_br", "attach_k_fbr", "check_account", "check_oib",
};

// Names stand here without the caret that marks a function in a control string: a menu row holding
// "^set_config" calls set_config. Comparison is exact to the letter, so Graf_Prometa and
// graf_prometa would be two different functions.
inline constexpr std::array<std::string_view, 106> kControlFunctions = {
    "add_sklad", "edit_sklad", "delete_sklad", "prev_sklad", "next_sklad", "find_sklad",
    "toggle_sklad", "show_F1", "sklad_new_year", "calc_prmj", "add_faktur", "edit_faktur",
    "delete_faktur", "prev_faktur", "next_faktur", "find_faktur", "copy_faktur",
    "show_f_trans", "fsi", "print_faktur", "p_skl", "p_prm_art", "p_prm_ars", "p_prm_dob",
    "p_prm_pot", "p_prm_prz", "p_nab_lst", "p_trg", "Graf_Prometa", "Graf_Zaliha", "add_fsklad", "edit_fsklad",
    "delete_fsklad", "prev_fsklad", "next_fsklad", "find_fsklad", "clean_accounts",
    "adjust_accounts", "add_nalog", "edit_nalog", "delete_nalog", "prev_nalog", "next_nalog",
    "find_nalog", "copy_nalog", "close_nalog", "renum_nalog", "take_faktur", "f_super_check",
    "p_bilanca", "kontni_plan", "p_stanje_sk", "izvrsenje_plana", "Izvj_Salda_Konti",
    "Sint_salda_konti", "Izvj_Dnevnik", "Izvj_Kartice", "prn_nalog", "Izvj_Otv_Stavke",
    "Graf_Prih_Rash", "Graf_Starosti", "add_kupdob",
    "edit_kupdob", "delete_kupdob", "prev_kupdob", "next_kupdob", "find_kupdob",
    "k_abcnaziv", "k_abcprezime", "k_abcgrad", "add_osred", "edit_osred", "delete_osred",
    "prev_osred", "next_osred", "find_osred", "print_osred", "izv_osred", "set_kamtbl",
    "add_kamate", "edit_kamate", "delete_kamate", "prev_kamate", "next_kamate",
    "find_kamate", "print_kamate", "dsc_vir", "dsc_got", "dsc_bar", "dsc_opc", "dsc_adr",
    "set_config", "menu_tgg", "eracun_firma", "eracun_tarife", "eracun_partner",
    "eracun_artikl", "eracun_dokument", "eracun_izlaz", "eracun_ulaz",
    "giro_iban", "hub3_slip", "sepa_batch", "take_izvod", "euro_run", "sepa_racuni",
};

// These are named on a form's entry and exit lines instead of in a control string; the main menu,
// for example, has init_mm as its entry function.
inline constexpr std::array<std::string_view, 14> kScreenFunctions = {
    "init_mm", "init_izvj", "enter_key", "clear_screen", "init_sklad", "init_F1",
    "init_faktur", "set_faktur_tip", "init_fsklad", "init_nalog", "init_kupdob",
    "init_osred", "init_kamate", "init_virman",
};

// Control functions the screen layer brings itself.
inline constexpr std::array<std::string_view, 8> kBuiltinControls = {
    "sm_gotop", "sm_system", "sm_goform", "sm_exit", "sm_keys", "sm_mnutogl", "sm_call",
    "sm_attach",
};

}  // namespace knjiga::test
