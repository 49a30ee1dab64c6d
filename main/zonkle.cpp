// The program's entry: reads its own switches and the settings file, wires
// the backend the device switches ask for, enters the folder the program
// works in, then runs the program.
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "app/program.h"
#include "gfx/devices.h"
#include "host/backend.h"
#include "host/start_folder.h"
#include "main/check_command.h"
#include "main/command_line.h"
#include "main/help.h"
#include "main/open_templates.h"
#include "main/settings.h"
#include "main/share_links.h"
#include "pc/codepage.h"
#include "pc/host_link.h"
#include "pc/messages.h"

namespace {
// Long enough to be read when the window has just opened.
constexpr uint32_t kSettingsNoteMs = 10000;
} // namespace

int main(int argc, char** argv) {
    pc::start_messages();
    const entry::CommandLineParse parsed =
        entry::parse_command_line(std::span<char* const>(argv + 1, argc > 0 ? argc - 1 : 0));
    if (!parsed.line) {
        std::fputs(
            gfx::device_error_text({std::nullopt, parsed.error, parsed.unknownSwitch}).c_str(),
            stderr);
        return 2;
    }
    const entry::CommandLine& line = *parsed.line;
    if (line.help) {
        std::fputs(entry::help_text().c_str(), stdout);
        return 0;
    }
    if (line.version) {
        std::fputs(entry::version_text().c_str(), stdout);
        return 0;
    }
    // The command line wins over the environment, which wins over the file.
    if (!line.speech.empty())
        setenv("ZONKLE_SPEECH", line.speech.c_str(), 1);
    // The settings go into the environment before anything reads it.
    const char* home = std::getenv("HOME");
    const entry::AppliedSettings settings = entry::apply_settings_file(
        entry::settings_path(std::getenv("XDG_CONFIG_HOME"), home), home);
    for (const std::string& message : settings.messages) {
        std::fprintf(stderr, "%s\n", message.c_str());
    }
    if (line.openTemplates) {
        return entry::open_templates_folder(settings.templates);
    }
    if (!line.linkFile.empty()) {
        return entry::print_template_link(line.linkFile,
                                          line.pageUrl.empty() ? settings.page : line.pageUrl);
    }
    // A link is decoded here, with no network, before any window opens.
    std::optional<pc::SharedLink> shared;
    if (!line.link.empty() && !(shared = entry::open_link_argument(line.link))) {
        return 2;
    }
    // The menu's start writes in the locale's code page, unless the
    // environment or the settings file names one.
    if (line.userTemplates) {
        const char* page = std::getenv("ZONKLE_CODEPAGE");
        if (page == nullptr || *page == '\0')
            setenv("ZONKLE_CODEPAGE", "auto", 1);
    }

    // The device selection sees the device switches alone, each one word.
    std::vector<char*> deviceArgv{argc > 0 ? argv[0] : nullptr};
    std::vector<std::string> words = line.deviceSwitches;
    for (std::string& word : words) {
        deviceArgv.push_back(word.data());
    }
    const gfx::ParseResult devices = gfx::parse_device_options(
        std::span<char* const>(deviceArgv.data() + 1, deviceArgv.size() - 1),
        std::getenv("METAPARM"));
    if (!devices.options) {
        std::fputs(gfx::device_error_text(devices).c_str(), stderr);
        return 2;
    }
    if (line.check) {
        // The checker measures the seven modes only: a code with none is no device.
        const int16_t display = devices.options->displayCode;
        if (!gfx::device_by_code(display)) {
            std::fputs(gfx::device_error_text({std::nullopt,
                                               pc::fill(pc::tr("unknown display device '%s'"),
                                                        {std::to_string(display)}),
                                               false})
                           .c_str(),
                       stderr);
            return 2;
        }
        // With --user-templates and no file named, the folder it works in.
        std::string folder;
        if (line.userTemplates && line.files.empty()) {
            folder = !settings.templates.empty()
                         ? settings.templates
                         : host::user_templates_folder(std::getenv("XDG_DATA_HOME"), home).string();
            if (folder.empty()) {
                std::fprintf(stderr, "%s\n",
                             pc::tr("zonkle: --user-templates: neither XDG_DATA_HOME nor HOME "
                                    "names a folder"));
                return 2;
            }
        }
        return entry::run_check(
            {line.files, line.verbose, pc::code_page(), pc::charset_setting(), display, folder},
            stdout, stderr);
    }
    const auto deviceArgc = static_cast<int>(deviceArgv.size());
    deviceArgv.push_back(nullptr);

    // The backend reads its script where the command was given; the folder is
    // changed after that, before the program's first file call and before any
    // window opens.
    auto backend = host::install_backend(*devices.options);
    // Started from the desktop menu nobody reads stderr: the window's title
    // shows the first bad settings line for a while.
    if (!settings.messages.empty()) {
        std::string note = settings.messages.front();
        if (settings.messages.size() > 1)
            note = pc::fill(pc::tr("%s (and %s more)"),
                            {note, std::to_string(settings.messages.size() - 1)});
        pc::host_link().title_note(note, kSettingsNoteMs);
    }
    const host::StartPlace place =
        host::enter_start_folder({line.place, line.userTemplates, settings.templates});
    for (const auto& warning : place.warnings) {
        std::fprintf(stderr, "%s\n", warning.c_str());
    }
    if (!place.ok) {
        std::fprintf(stderr, "%s\n", place.error.c_str());
        return 2;
    }
    greetAtStart = !line.noGreeting;
    const int status =
        ProgramMain(deviceArgc, deviceArgv.data(), place.startFile, shared ? &*shared : nullptr);
#ifdef __EMSCRIPTEN__
    // A main that has given the browser the thread (asyncify) returns to no
    // one: only exit ends the run and tells the page.
    backend.reset();
    std::exit(status);
#endif
    return status;
}
