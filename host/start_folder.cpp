/*
 * Chooses the folder the program works in at start and moves the process there. enter_start_folder
 * drives it: a named place is checked and entered, otherwise the user's templates folder is made,
 * filled from the samples and entered last. fill_user_templates compares a samples folder with a
 * list kept beside the templates, copies what is new and rewrites the list. Failures that stop the
 * start come back as error text, while a sample or list that cannot be handled only adds a
 * warning. The working folder is process-wide state, so relative paths are resolved before it
 * moves.
 */
#include "host/start_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>
#include <system_error>

#include "pc/codepage.h"
#include "pc/messages.h"
#include "pc/new_file.h"
#include "pc/small_file.h"

namespace host {
namespace fs = std::filesystem;

namespace {

// The leading dot also makes regular_files skip this name, so a samples folder holding such a file
// cannot have it copied over the list.
constexpr const char* kOffered = ".zonkle-samples";

std::string failure(const std::string& name, int err) {
    return pc::fill(pc::tr("zonkle: %s: %s"), {name, std::strerror(err)});
}

// Closes a descriptor at the end of its scope.
struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    ~Fd() {
        if (fd >= 0)
            ::close(fd);
    }
    // A copy would close the same number twice, and by then that number may belong to another
    // file.
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
};

// Makes every missing folder of path, mode 0700; false with the error naming
// the folder that could not be made.
bool make_folders(const fs::path& path, std::string& error) {
    fs::path at;
    for (const fs::path& part : path) {
        // For "/home/u" this tries "/", "/home" and "/home/u" in turn; the ones that exist fail
        // with EEXIST and pass the folder test below.
        at /= part;
        if (::mkdir(at.c_str(), 0700) == 0)
            continue;
        // Saved at once, since the stat below can overwrite errno.
        int err = errno;
        struct stat st {};
        if (err == EEXIST) {
            // Something is there; what it is (or why it cannot be looked
            // at, as a loop of links) is the reason.
            if (::stat(at.c_str(), &st) != 0)
                err = errno;
            else if (S_ISDIR(st.st_mode))
                continue;
            else
                err = ENOTDIR;
        }
        error = failure(at.string(), err);
        return false;
    }
    return true;
}

// The names of a folder's regular files (links followed), hidden ones left
// out, sorted.
std::vector<std::string> regular_files(const fs::path& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return names;
    while (const dirent* d = ::readdir(dir)) {
        struct stat st {};
        // The dot test also drops "." and "..". A name with a newline is left out because the list
        // of offered samples holds one name per line.
        if (d->d_name[0] == '.' || std::strchr(d->d_name, '\n') != nullptr)
            continue;
        if (::stat((folder / d->d_name).c_str(), &st) == 0 && S_ISREG(st.st_mode))
            names.emplace_back(d->d_name);
    }
    ::closedir(dir);
    // readdir gives no particular order; sorting makes the copies, warnings and list entries come
    // out the same each time.
    std::sort(names.begin(), names.end());
    return names;
}

// Copies from to a new file to; an existing file at to is never replaced.
// The reason, empty when the copy was made.
std::string copy_new_file(const fs::path& from, const fs::path& to) {
    Fd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.fd < 0)
        return failure(from.string(), errno);
    // O_EXCL makes the open fail if anything has the name, even a dangling link. So the unlink
    // calls below only follow a creation made here.
    Fd out(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    // A file made there meanwhile (another start at the same time) is kept.
    if (out.fd < 0)
        return errno == EEXIST ? std::string() : failure(to.string(), errno);
    std::array<char, 16384> buf{};
    for (;;) {
        const ssize_t n = ::read(in.fd, buf.data(), buf.size());
        if (n == 0)
            break;
        // A read interrupted by a signal has moved no data and is simply tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int err = errno;
            ::unlink(to.c_str());
            return failure(from.string(), err);
        }
        if (!pc::write_all(out.fd, std::string_view(buf.data(), static_cast<std::size_t>(n)))) {
            const int err = errno;
            ::unlink(to.c_str());
            return failure(to.string(), err);
        }
    }
    // Closed by hand because a write error may only show up at close. fd is then set to -1 in both
    // outcomes, so the destructor does not close it again.
    if (::close(out.fd) != 0) {
        const int err = errno;
        out.fd = -1;
        ::unlink(to.c_str());
        return failure(to.string(), err);
    }
    out.fd = -1;
    return {};
}

// Opens a folder for reading; the working folder moves there only on success.
bool enter_folder(const std::string& name, const fs::path& folder, std::string& error) {
    // O_DIRECTORY refuses anything but a folder, and a folder that cannot be read fails here,
    // before fchdir. The descriptor can be closed afterwards; the working folder stays.
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.fd < 0 || ::fchdir(dir.fd) != 0) {
        error = failure(name, errno);
        return false;
    }
    return true;
}

} // namespace

fs::path user_templates_folder(const char* xdgDataHome, const char* home) {
    // Null is tested first because the arguments may come straight from getenv. A relative value
    // such as "data" counts as unset.
    if (xdgDataHome != nullptr && xdgDataHome[0] == '/')
        return fs::path(xdgDataHome) / "zonkle" / "templates";
    if (home != nullptr && home[0] == '/')
        return fs::path(home) / ".local" / "share" / "zonkle" / "templates";
    return {};
}

fs::path installed_samples_folder() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        return {};
    // With the program at /usr/bin/zonkle the first try is /usr/share/zonkle/templates, the ".."
    // being removed from the text of the path.
    for (const char* relative : {"../share/zonkle/templates", "share/zonkle/templates"}) {
        const fs::path folder = (exe.parent_path() / relative).lexically_normal();
        if (fs::is_directory(folder, ec))
            return folder;
    }
    return {};
}

bool fill_user_templates(const fs::path& folder, const fs::path& samples, std::string& error,
                         std::vector<std::string>& warnings) {
    if (!make_folders(folder, error))
        return false;
    if (samples.empty())
        return true;
    // The list is the program's own file: anything else in its place is left
    // alone, and then no sample is offered, since which ones the user
    // deleted is not known.
    const fs::path listPath = folder / kOffered;
    std::string why = pc::not_ours(listPath.string());
    const pc::SmallFile list =
        why.empty() ? pc::read_small_file(listPath.string()) : pc::SmallFile{};
    using Status = pc::SmallFile::Status;
    // Missing is no error: on a first run the list is empty, so every sample counts as new.
    if (why.empty() && list.status == Status::Unreadable)
        why = std::strerror(list.err);
    else if (why.empty() && list.status != Status::Read && list.status != Status::Missing)
        why = list.status == Status::TooLong ? pc::tr("too long") : pc::tr("is not a regular file");
    if (!why.empty()) {
        warnings.push_back(
            pc::fill(pc::tr("zonkle: %s: %s; no samples offered"), {listPath.string(), why}));
        return true;
    }
    std::set<std::string> offered;
    for (std::size_t at = 0; at < list.bytes.size();) {
        // For "A\nB" the first end is 1 and gives "A"; from 2 no newline is found, so end becomes
        // the size, 3, and gives "B". A last line without a newline is thus still read.
        const std::size_t end = std::min(list.bytes.find('\n', at), list.bytes.size());
        offered.insert(list.bytes.substr(at, end - at));
        at = end + 1;
    }
    std::string added;
    for (const std::string& name : regular_files(samples)) {
        if (offered.count(name) != 0)
            continue;
        struct stat st {};
        // lstat does not follow links, so even a dangling link counts as the user's file. A file
        // already there is not copied but is still listed, so deleting it later is respected.
        if (::lstat((folder / name).c_str(), &st) != 0) {
            if (std::string failed = copy_new_file(samples / name, folder / name);
                !failed.empty()) {
                // A failed copy stays off the list, so the next start tries it again.
                warnings.push_back(failed);
                continue;
            }
        }
        added += name + "\n";
    }
    if (added.empty())
        return true;
    // Written anew and put in place whole, over nothing but the list itself.
    pc::NewFile updated(listPath.string());
    // A list whose last line lacks its newline gets one first; otherwise "B" followed by "C" would
    // become the single name "BC".
    const bool cut = !list.bytes.empty() && list.bytes.back() != '\n';
    if (!updated.write(list.bytes + (cut ? "\n" : "") + added) || !updated.finish())
        why = std::strerror(updated.error());
    else
        why = updated.put_at(listPath.string());
    if (!why.empty())
        warnings.push_back(pc::fill(pc::tr("zonkle: %s: %s"), {listPath.string(), why}));
    return true;
}

fs::path language_samples_folder(const fs::path& samples, std::string_view locale) {
    // The locale comes from outside: only a plain language name may become
    // part of a path.
    const std::string language = pc::locale_language(locale);
    // "ru" passes; ".." has an allowed length but fails the letter test, so the result cannot lead
    // out of samples.
    if (language.size() < 2 || language.size() > 3 ||
        !std::all_of(language.begin(), language.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
        return {};
    return samples / language;
}

StartPlace enter_start_folder(const StartRequest& request) {
    StartPlace place;
    if (!request.place.empty()) {
        const std::string& name = request.place;
        struct stat st {};
        if (::stat(name.c_str(), &st) != 0) {
            place.ok = false;
            place.error = failure(name, errno);
        } else if (S_ISDIR(st.st_mode)) {
            place.ok = enter_folder(name, name, place.error);
        } else if (!S_ISREG(st.st_mode)) {
            place.ok = false;
            place.error = pc::fill(pc::tr("zonkle: %s: not a folder or a regular file"), {name});
        } else {
            // Opened only to learn whether the file can be read, before the working folder moves.
            // O_NONBLOCK keeps the open from waiting if a pipe has taken the name since the stat.
            Fd file(::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
            if (file.fd < 0) {
                place.ok = false;
                place.error = failure(name, errno);
                return place;
            }
            const fs::path path(name);
            // "x/a.zk" enters "x" and leaves "a.zk" to load; a bare "a.zk" has no parent and uses
            // ".". Only the last part is kept, since the name is used from the new folder.
            const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
            place.ok = enter_folder(folder.string(), folder, place.error);
            if (place.ok)
                place.startFile = path.filename().string();
        }
        return place;
    }
    if (request.userTemplates) {
        const fs::path folder =
            !request.templates.empty()
                ? fs::path(request.templates)
                : user_templates_folder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
        if (folder.empty()) {
            place.ok = false;
            place.error =
                pc::tr("zonkle: --user-templates: neither XDG_DATA_HOME nor HOME names a folder");
            return place;
        }
        const fs::path samples = installed_samples_folder();
        // Only a warning: the fill below still makes the folder, then returns early as there is
        // nothing to copy.
        if (samples.empty())
            place.warnings.push_back(
                pc::tr("zonkle: the installed samples (share/zonkle/templates) are not found"));
        place.ok = fill_user_templates(folder, samples, place.error, place.warnings);
        const fs::path language =
            samples.empty() ? fs::path()
                            : language_samples_folder(samples, pc::locale_from_environment());
        std::error_code ec;
        // A language without its own samples folder is skipped silently. This second fill reads
        // the list the first one wrote, so a name already offered there is not offered again.
        if (place.ok && !language.empty() && fs::is_directory(language, ec))
            place.ok = fill_user_templates(folder, language, place.error, place.warnings);
        // Entered last, so a relative templates path means the same folder in both fills. An
        // earlier failure skips this and keeps its error text.
        place.ok = place.ok && enter_folder(folder.string(), folder, place.error);
    }
    return place;
}

} // namespace host
