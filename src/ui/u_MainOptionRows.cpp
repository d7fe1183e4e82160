/*
 * Supplies the table that says, for each option, its key, its kind, its default and whether it is
 * written back. Every default is a text whatever its kind, so a number or a boolean has to be
 * converted by the reader of the row. The two long command lines are kept apart as constants and
 * the table points to them.
 */
#include "ui/u_MainOptionRows.h"

namespace {

// The compiler joins the pieces into one line, so each piece but the last ends in a blank that
// parts its arguments from the next. The quotes around the file markers keep a path with blanks in
// one argument. -dBATCH and -dNOPAUSE let Ghostscript run through without waiting for a key, and
// the redirections at the end take effect only when a shell runs the line.
const char* const kGhostscriptTemplate =
    "\"#GSCRIPT#\" -dSAFER -dBATCH -dNOPAUSE -dNOCACHE -sDEVICE=pdfwrite -dPDFSETTINGS=/printer "
    "-dEncodeColorImages=false -dEncodeGrayImages=false -dEncodeMonoImages=false "
    "-sColorConversionStrategy=CMYK -dProcessColorModel=/DeviceCMYK "
    "{-I#ICC_PATH# -sProofProfile=\"#ICC_PROFILE#\"} -sOutputFile=\"#PDF_CMYK#\" \"#PDF_RGB#\" "
    "> \"#STDOUT#\" 2> \"#STDERR#\"";
// The window size is in CSS pixels and the scale factor multiplies it: 400,600 at scale 2 gives a
// picture of 800 by 1200. The width and height are parted by a comma without a blank, as they form
// one argument.
const char* const kChromeTemplate =
    "\"#CHROME#\" --headless=old --disable-gpu --new-window --no-margins --screenshot=\"#RESULT#\" "
    "--window-size=#WID#,#HEI# --force-device-scale-factor=#SCALE# \"file:///#HTML#\"";

}  // namespace

// The table is built on the first call and lives to the end of the program, so callers may keep
// the reference. The rows hold bare pointers: a new row needs a literal or another text that lasts
// as long. Kind 'e' marks the two command templates, whose texts contain double quotes.
const std::vector<TMainOptionRow>& MainOptionRows() {
  static const std::vector<TMainOptionRow> rows = {
      {"vbbuttons", 'i', "0", false},
      {"symbol_font", 's', "Arial", true},
      {"symbol_type", 'i', "0", true},
      {"testlink", 'b', "0", false},  // written only with save_link_states
      {"testlinkdis", 'b', "0", false},
      {"editor_rtf", 's', "", true},
      {"inkscape_exe", 's', "", true},
      {"inkscape_old", 'b', "0", true},
      {"pdf_convert_exe", 's', "", true},
      {"gscript_cmd", 'e', kGhostscriptTemplate, true},
      {"chrome_exe", 's', "", true},
      {"chrome_cmd", 'e', kChromeTemplate, true},
      {"autobuild", 'b', "0", true},
      {"autobuild_ahead", 'i', "10", true},
      {"partial", 'b', "0", false},
      {"highlight", 'b', "0", false},
      {"run_global", 'i', "0", true},
      {"log_height", 'i', "133", true},
      {"panright_width", 'i', "217", true},
      {"show_preview", 'b', "0", true},
      {"show_canvas", 'b', "0", true},
      {"log_visible", 'b', "0", true},
      {"color_front", 'i', "0", true},
      {"color_back", 'i', "16777215", true},
      {"color_high", 'i', "15790320", true},
      {"color_structure", 'i', "16711680", true},
      {"color_err_front", 'i', "16777215", true},
      {"color_err_back", 'i', "0", true},
      {"color_text", 'i', "25600", true},
      {"color_number", 'i', "16711680", true},
      {"color_keyword", 'i', "192", true},
      {"color_comment", 'i', "16711680", true},
      {"color_bracket_front", 'i', "192", true},
      {"color_bracket_back", 'i', "16777215", true},
      {"color_gutter_text", 'i', "0", true},
      {"color_gutter_start", 'i', "16777215", true},
      {"color_gutter_end", 'i', "15790320", true},
      {"color_copy_bgg", 'i', "16711680", true},
      {"theme", 'i', "0", true},
      {"font_size", 'i', "10", true},
      {"button_size", 'i', "8", true},
      {"editor_tab", 'b', "1", true},
      {"spaces_tab", 'i', "4", true},
      {"new_tab_new_open", 'b', "0", true},
      {"auto_counters", 'b', "0", true},
      {"auto_complete", 'b', "1", true},
      {"auto_closing", 'b', "1", true},
      {"data_preview", 'b', "1", true},
      {"font_autoload", 'b', "1", true},
      {"paste_mode_alt", 'b', "0", true},
      {"right_click_alt", 'b', "0", true},
      {"save_link_states", 'b', "0", true},
      {"beep_build", 'b', "0", true},
      {"just_one", 'b', "0", true},
      {"keep_imagecreate", 'b', "0", true},
      {"hints_enabled", 'b', "1", true},
      {"custom_panel", 'i', "0", true},
      {"tag_panel", 'i', "1", true},
      {"tool_panel", 'b', "0", true},
      {"key_scheme", 'i', "0", true},
      {"wid_mem_preview", 'i', "15", true},
      {"wid_img_preview", 'i', "15", true},
      {"wid_clb_preview", 'i', "15", true},
      {"hints_log", 's', "00000000000000000000", true},
      {"last_work", 'b', "1", false},
  };
  return rows;
}
