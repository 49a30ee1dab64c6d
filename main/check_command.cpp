/*
 * Runs the template checker over the named files, or over a folder's templates when none is named.
 * Each path goes through read_template, which hands back either a reason in words or the file's
 * bytes. A reason goes to err and the loop moves on to the next file; bytes go to CheckTemplate,
 * whose findings are printed on out. The exit status is kept as the worst outcome so far, so it
 * can rise during the loop but not fall.
 */
#include "main/check_command.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <span>

#include "app/memo.h"
#include "app/template_check.h"
#include "pc/messages.h"
#include "pc/small_file.h"

namespace entry {
namespace {

// The folder's *.zk files (any letter case), as the chooser finds them:
// regular files, not hidden; in name order.
// Named by the folder's path, unless it is the current folder.
std::vector<std::string> folder_templates(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // The error_code forms keep a folder that cannot be opened from throwing: the loop ends with
    // the names found so far, and an empty list makes run_check return 2.
    for (std::filesystem::directory_iterator it(folder.empty() ? "." : folder, ec), end;
         !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // At least one character must precede the extension: "a.zk" passes, ".zk" does not. The
        // length test also keeps size() - 3 below from wrapping round.
        if (name.size() < 4 || name[0] == '.')
            continue;
        const std::string ext = name.substr(name.size() - 3);
        const std::string path =
            folder.empty() ? name : (std::filesystem::path(folder) / name).string();
        // stat follows symbolic links, so a link to a regular file is listed too.
        struct stat st {};
        if ((ext == ".zk" || ext == ".ZK" || ext == ".Zk" || ext == ".zK") &&
            ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            names.push_back(path);
    }
    // Directory order is unspecified; sorting keeps the output the same from run to run. The order
    // is by bytes, so "B.zk" comes before "a.zk".
    std::sort(names.begin(), names.end());
    return names;
}

// What the path is when it is not a regular file.
std::string not_a_file(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return pc::tr("a folder, not a template");
        if (S_ISFIFO(st.st_mode))
            return pc::tr("a FIFO, not a template");
    }
    return pc::tr("not a regular file");
}

// The reason the file cannot be checked, or empty with its bytes read.
std::string read_template(const std::string& path, std::string& bytes) {
    using Status = pc::SmallFile::Status;
    pc::SmallFile file = pc::read_small_file(path, kTemplateReadLimit);
    switch (file.status) {
    case Status::Missing:
        // An err of 0 would read as success, so ENOENT stands in for it.
        return std::strerror(file.err != 0 ? file.err : ENOENT);
    case Status::Unreadable:
        return std::strerror(file.err);
    case Status::NotAFile:
        return not_a_file(path);
    case Status::TooLong:
        return pc::fill(pc::tr("larger than %s MiB, far more than a template"),
                        {std::to_string(kTemplateReadLimit >> 20)});
    case Status::Read:
        break;
    }
    // Only Status::Read gets here. The bytes are handed over before they are judged, so the caller
    // must look at the returned reason before using them.
    bytes = std::move(file.bytes);
    return TemplateRefusal(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

} // namespace

int run_check(const CheckRun& run, std::FILE* out, std::FILE* err) {
    const std::vector<std::string> files =
        run.files.empty() ? folder_templates(run.folder) : run.files;
    if (files.empty()) {
        if (run.folder.empty())
            std::fprintf(err, "%s\n", pc::tr("zonkle: no *.zk file in this folder to check"));
        else
            std::fprintf(
                err, "%s\n",
                pc::fill(pc::tr("zonkle: %s: no *.zk file to check"), {run.folder}).c_str());
        return 2;
    }
    int status = 0;
    for (const std::string& path : files) {
        std::string bytes;
        const std::string refused = read_template(path, bytes);
        if (!refused.empty()) {
            std::fprintf(err, "%s\n", pc::fill(pc::tr("zonkle: %s: %s"), {path, refused}).c_str());
            status = 2;
            continue;
        }
        const TemplateCheck check =
            CheckTemplate(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
                          {run.page, run.charset, run.display});
        for (const CheckFinding& f : check.findings) {
            const char* severity = f.severity == CheckSeverity::Error ? "error" : "warning";
            // A finding with no line above 0 is printed without a position.
            if (f.line > 0) {
                std::fprintf(out, "%s:%d:%d: %s: %s\n", path.c_str(), f.line, f.column, severity,
                             f.text.c_str());
            } else {
                std::fprintf(out, "%s: %s: %s\n", path.c_str(), severity, f.text.c_str());
            }
        }
        if (run.verbose)
            std::fprintf(out, "%s: %s\n", path.c_str(), CheckSummary(check).c_str());
        // Only a 0 becomes 1, so an unreadable file earlier in the list keeps its 2.
        if (check.hasError() && status == 0)
            status = 1;
    }
    std::fflush(out);
    return status;
}

} // namespace entry
