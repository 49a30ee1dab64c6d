/*
 * Builds the texts of --help and --version as strings and prints nothing itself. The help is
 * joined from top to bottom: the usage, the device text from gfx::device_usage_text() and five
 * further blocks, so the order of the appends is the order the reader sees. Each block written
 * here goes through pc::tr as one string. Switches, settings keys and accepted values are spelled
 * out by hand, not taken from the parsers, so a change in main/command_line.h or main/settings.cpp
 * needs the same change here.
 */
#include "main/help.h"

#include "gfx/devices.h"
#include "pc/messages.h"

namespace entry {

std::string help_text() {
    // The seven characters of "  or:  " match those of "Usage: ", which keeps the word zonkle in
    // one column over all four forms. The empty line at the end of this block parts it from the
    // device text; the later blocks open with a line end of their own instead.
    std::string text =
        pc::tr("Usage: zonkle [SWITCH]... [--] [DIR | FILE.zk]\n"
               "  or:  zonkle [SWITCH]... LINK\n"
               "  or:  zonkle --link FILE.zk [--page-url URL]\n"
               "  or:  zonkle --check [-v] [SWITCH]... [FILE.zk]...\n"
               "Make funny office memos from templates: the program asks for a\n"
               "company name and a word for every blank, shows the memo and prints it.\n"
               "\n");
    // Appended as it comes, without pc::tr here. The next block's leading line end makes a blank
    // line only when this text ends in a line end itself.
    text += gfx::device_usage_text();
    // Descriptions start in the 21st column: two spaces, then the switch padded to 18 characters.
    // The widest, --user-templates and --open-templates, have 16 and so leave two spaces. A much
    // longer switch needs its description on the line below, or the column moved in the entire
    // block.
    text += pc::tr("\n"
                   "The program's switches:\n"
                   "  --user-templates  work in the user's templates folder,\n"
                   "                    $XDG_DATA_HOME/zonkle/templates (made and filled with\n"
                   "                    the samples on first use), in the locale's code page\n"
                   "                    unless ZONKLE_CODEPAGE or the settings name one\n"
                   "  --link FILE.zk    print the link that carries FILE to a friend's browser\n"
                   "  --page-url URL    the page that link opens (else the settings' page)\n"
                   "  --check           check the templates named (or every *.zk here) for\n"
                   "                    their authors: FILE:LINE:COLUMN: error|warning: TEXT,\n"
                   "                    in the code page in force, for the --display mode;\n"
                   "                    status 0, 1 with an error, 2 when a file cannot be read\n"
                   "  -v                with --check: a summary line for each file\n"
                   "  --open-templates  open the user's templates folder (made and filled as\n"
                   "                    --user-templates does) in the file manager, by xdg-open\n"
                   "  --speech[=MODE]   the window speaks through speech-dispatcher: MODE on\n"
                   "                    (--speech alone), off, or auto (the default: when the\n"
                   "                    desktop's screen reader is on)\n"
                   "  --no-greeting     start without the greeting; a FILE.zk loads at once\n"
                   "  -h, --help        this text\n"
                   "  --version         the program's name, version and licence\n"
                   "  --                the words after it are a folder or file, never switches\n"
                   "  DIR               work in DIR (default: the current folder)\n"
                   "  FILE.zk           work in FILE's folder and load FILE at start\n"
                   "  LINK              a shared link (URL#t=... or URL#m=...): its template\n"
                   "                    loaded at start (a memo link's memo shown, filled)\n");
    // Uses the same column as the switches; ZONKLE_SPEECH_LOG and XDG_DOCUMENTS_DIR have 17
    // characters and leave a single space. The code pages listed repeat those in check() in
    // main/settings.cpp, so a new page has to be added in both places.
    text += pc::tr(
        "\n"
        "Environment:\n"
        "  METAPARM          the device switches, when the command line has none\n"
        "  ZONKLE_PRINTER    where printing goes: unset = lp (with no lp or no default\n"
        "                    printer: a text file in DOCUMENTS/Zonkle Memo/);\n"
        "                    |COMMAND = run by /bin/sh; a folder (or a name ending\n"
        "                    in /) = one text file a memo; anything else = a file\n"
        "                    every memo is appended to\n"
        "  ZONKLE_TIME       headless runs: the clock's start, seconds since 1970\n"
        "  ZONKLE_EMS        expanded memory: unset = 512 pages, off or 0 = none, N pages\n"
        "  ZONKLE_TONE_LOG   a file every speaker tone is appended to as FREQ MS\n"
        "  ZONKLE_SPEECH     the window's speech: auto (default), on or off\n"
        "  ZONKLE_SPEECH_LOG headless runs: a file the words for screen readers go to\n"
        "  ZONKLE_CODEPAGE   437 (default), 850, 852, 866, 737, or auto (from the locale)\n"
        "  ZONKLE_CHARSET    437 or raw = templates and printouts byte for byte (no UTF-8)\n"
        "  METAFONT          a PSF console font file (may be gzipped) for the text\n"
        "  NoEMSwarn         true = no warning about expanded memory held at exit\n"
        "  XDG_CONFIG_HOME   holds zonkle/zonkle.conf and user-dirs.dirs (~/.config)\n"
        "  XDG_DATA_HOME     holds zonkle/templates for --user-templates (~/.local/share)\n"
        "  XDG_PICTURES_DIR  where F12 saves screenshots (else user-dirs.dirs, else\n"
        "                    ~/Pictures when it exists, else $HOME)\n"
        "  XDG_DOCUMENTS_DIR DOCUMENTS above (found as the pictures folder is)\n"
        "  LANGUAGE, LC_ALL, LC_MESSAGES, LANG  the language of the program's own messages\n");
    // The nine keys are the rows of kKeys in main/settings.cpp. The environment wins over the file
    // only with a value that passes the key's check: with "codepage = 437" in the file,
    // ZONKLE_CODEPAGE=850 stays 850, but ZONKLE_CODEPAGE=999 gives way to 437.
    text += pc::tr("\n"
                   "Settings file $XDG_CONFIG_HOME/zonkle/zonkle.conf, \"key = value\" lines and\n"
                   "# comments; the command line wins over the environment, the environment\n"
                   "over the file:\n"
                   "  printer = VALUE   as ZONKLE_PRINTER\n"
                   "  codepage = PAGE   as ZONKLE_CODEPAGE: 437 850 852 866 737 auto\n"
                   "  charset = 437     as ZONKLE_CHARSET: 437, raw or empty\n"
                   "  font = FILE       as METAFONT\n"
                   "  switches = ...    device switches, as METAPARM\n"
                   "  templates = DIR   the folder --user-templates works in\n"
                   "  pictures = DIR    the folder F12 saves in, as XDG_PICTURES_DIR\n"
                   "  page = URL        the page --link makes links to\n"
                   "  speech = MODE     as ZONKLE_SPEECH: auto, on or off\n");
    text += pc::tr("\n"
                   "Keys that work everywhere:\n"
                   "  Ctrl+Z            leave the program at once\n"
                   "  Alt+Enter         full screen on and off\n"
                   "  F12               save the screen as zonkle-YYYYMMDD-HHMMSS.png\n"
                   "  Shift+F12         say the last spoken line again (with speech on)\n");
    // This block has a wider column of its own, the 28th, because "Larrow.CUR, Rarrow.CUR" alone
    // takes 22 characters.
    text += pc::tr("\n"
                   "Files read, in the folder the program works in:\n"
                   "  *.zk                     the memo templates\n"
                   "  vxcolors.cfg             the colours (optional)\n"
                   "  Larrow.CUR, Rarrow.CUR   the pointer's shapes (optional)\n"
                   "  and the font file METAFONT names\n");
    return text;
}

// ZK_VERSION must be a string literal, since it is joined to the literals on either side of it at
// compile time; a bare number would not compile.
std::string version_text() {
    return std::string("zonkle " ZK_VERSION "\n"
                       "Copyright (C) 2026 The Zonkle Memo developers.\n") +
           pc::tr("License MIT: <https://opensource.org/licenses/MIT>.\n"
                  "This is free software: you are free to change and redistribute it.\n"
                  "There is NO WARRANTY, to the extent permitted by law.\n");
}

} // namespace entry
