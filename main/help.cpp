#include "main/help.h"

#include "gfx/devices.h"

namespace entry {

std::string help_text() {
    return "usage: zonkle [switches] [--] [DIR | FILE.zk]\n"
           "       zonkle [switches] LINK\n"
           "       zonkle --link FILE.zk [--page-url URL]\n" +
           gfx::device_usage_text() +
           "the program's switches:\n"
           "  --user-templates  work in the user's templates folder,\n"
           "                    $XDG_DATA_HOME/zonkle/templates (made and filled with\n"
           "                    the samples on first use), in the locale's code page\n"
           "                    unless ZONKLE_CODEPAGE or the settings name one\n"
           "  --link FILE.zk    print the link that carries FILE to a friend's browser\n"
           "  --page-url URL    the page that link opens (else the settings' page)\n"
           "  --help, -h        this text\n"
           "  --version         the program's name and version\n"
           "  --                the words after it are a folder or file, never switches\n"
           "  DIR               work in DIR (default: the current folder)\n"
           "  FILE.zk           work in FILE's folder and load FILE at start\n"
           "  LINK              a shared link (URL#t=... or URL#m=...): its template\n"
           "                    loaded at start (a memo link's memo shown, filled)\n"
           "environment:\n"
           "  METAPARM          the device switches, when the command line has none\n"
           "  ZONKLE_PRINTER    where printing goes: unset = lp (with no lp or no default\n"
           "                    printer: a text file in DOCUMENTS/Zonkle Memo/);\n"
           "                    |COMMAND = run by /bin/sh; a folder (or a name ending\n"
           "                    in /) = one text file a memo; anything else = a file\n"
           "                    every memo is appended to\n"
           "  ZONKLE_TIME       headless runs: the clock's start, seconds since 1970\n"
           "  ZONKLE_EMS        expanded memory: unset = 512 pages, off or 0 = none, N pages\n"
           "  ZONKLE_TONE_LOG   a file every speaker tone is appended to as FREQ MS\n"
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
           "settings file $XDG_CONFIG_HOME/zonkle/zonkle.conf, \"key = value\" lines and\n"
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
           "keys that work everywhere:\n"
           "  Ctrl+Z            leave the program at once\n"
           "  Alt+Enter         full screen on and off\n"
           "  F12               save the screen as zonkle-YYYYMMDD-HHMMSS.png\n"
           "files read, in the folder the program works in:\n"
           "  *.zk                     the memo templates\n"
           "  vxcolors.cfg             the colours (optional)\n"
           "  Larrow.CUR, Rarrow.CUR   the pointer's shapes (optional)\n"
           "  and the font file METAFONT names\n";
}

std::string_view version_text() {
    return "zonkle " ZK_VERSION;
}

} // namespace entry
