/*
 * Helpers that run the program in a scratch folder and read back its results. Folder::Run writes
 * the script, builds one shell command that sets the environment and redirects both outputs into
 * files, and returns these with the exit status. Answers and RandomLoad build pieces of script;
 * Body cuts the heading off a printout.
 */
#include "scenario.h"

#include <sys/wait.h>

#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace scenario {

Image ReadPng(const fs::path& file) {
    try {
        // A missing or broken picture becomes an empty image, so tests check empty() before they
        // compare.
        return zk::test::read_png(file.string());
    } catch (const std::runtime_error&) {
        return {};
    }
}

std::string ReadFile(const fs::path& file) {
    return zk::test::read_file(file);
}

Folder::Folder() : dir_("zkapp") {}

void Folder::Write(const std::string& name, const std::string& bytes) const {
    dir_.write(name, bytes);
}

void Folder::CopyIn(const fs::path& file) const {
    fs::copy_file(file, path() / file.filename(), fs::copy_options::overwrite_existing);
    // The copy takes over the source's permissions, and a read-only source would leave a template
    // that cannot be replaced.
    fs::permissions(path() / file.filename(), fs::perms::owner_read | fs::perms::owner_write,
                    fs::perm_options::add);
}

namespace {
std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        // Nothing is special between single quotes but the quote itself, so it's becomes
        // 'it'\''s'.
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return q + "'";
}
} // namespace

Result Folder::Run(const std::string& script, const std::string& display, int64_t time,
                   const std::map<std::string, std::string>& extra) const {
    Write("script.txt", script);
    std::ostringstream cmd;
    // The user's settings file stays out of the run.
    cmd << "cd " << Quote(path().string())
        << " && env -u METAPARM -u METAFONT -u ZONKLE_CODEPAGE -u ZONKLE_CHARSET"
        << " XDG_CONFIG_HOME=" << Quote((path() / "config").string())
        << " ZONKLE_PRINTER=" << Quote((path() / "out.prn").string()) << " ZONKLE_TIME=" << time;
    // Placed after the defaults, so an extra ZONKLE_PRINTER replaces the one above. Values are
    // quoted, names are not.
    for (const auto& [name, value] : extra) {
        cmd << ' ' << name << '=' << Quote(value);
    }
    cmd << ' ' << Quote(ZK_EXE) << " --video=headless --display=" << display
        << " --input=script:script.txt >stdout.txt 2>stderr.txt";
    Result r;
    const int raw = std::system(cmd.str().c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = ReadFile(path() / "stdout.txt");
    r.err = ReadFile(path() / "stderr.txt");
    return r;
}

bool Folder::Printed() const {
    return fs::exists(path() / "out.prn");
}

std::string Folder::Printout() const {
    return ReadFile(path() / "out.prn");
}

std::string Answers(const std::vector<std::string>& answers) {
    std::string s;
    for (const auto& a : answers) {
        // Typing nothing is left out as a step.
        s += a.empty() ? "key Enter\n" : "type " + a + "\nkey Enter\n";
    }
    return s;
}

std::string RandomLoad(const std::string& company, const std::vector<std::string>& answers) {
    return "key r\n" + Answers({company}) + Answers(answers);
}

std::string Body(const std::string& printout) {
    const std::string headingEnd = "Inter-Office Memo\n\r\n\r";
    // Searches for the title with its blank line, as the company name before it varies.
    const auto at = printout.find(headingEnd);
    return at == std::string::npos ? std::string() : printout.substr(at + headingEnd.size());
}

} // namespace scenario
