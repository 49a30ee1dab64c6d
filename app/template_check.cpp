#include "app/template_check.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <optional>

#include "app/memo.h"
#include "app/memo_layout.h"
#include "app/memo_text.h"
#include "gfx/devices.h"
#include "pc/messages.h"
#include "vx/menu/prompt.h"

namespace {

// Every font the kit draws with is 8 pixels wide (the built-in ones, and
// the console fonts it accepts).
constexpr int16_t kCellWidth = 8;
// The colour scheme's margins for every colour count; a colour file may
// change them, the checker assumes the defaults.
constexpr int16_t kBoxHMargin = 10;
constexpr int16_t kBoxVMargin = 4;

struct Place {
    int line = 1;
    int column = 1;
};

// One byte the reader gave, and where it stands in the file.
struct ReadByte {
    int c;
    Place at;
};

// What one blank was read as.
struct Blank {
    Place opening;      // the first of its two slashes
    std::string prompt; // its whole prompt text, in the page
    std::string shown;  // what the prompt box shows: the prompt cut, and the suffix
    bool closed = false;
    bool oneSlash = false; // closed by a slash not followed by another
    int dropped = -1;      // the byte after the closing slash, not looked at
    int lastLine = 1;      // the line its prompt ends on
};

class Checker {
  public:
    explicit Checker(const CheckSettings& settings) : settings_(settings) {}

    TemplateCheck run(std::span<const uint8_t> bytes);

  private:
    void add(Place at, CheckSeverity severity, std::string text) {
        report_.findings.push_back({at.line, at.column, severity, std::move(text)});
    }
    void addWhole(CheckSeverity severity, std::string text) {
        whole_.push_back({0, 0, severity, std::move(text)});
    }
    std::string quoted(std::string_view pageBytes) const;
    std::string droppedText(int c) const;

    void checkEncoding(std::span<const uint8_t> bytes);
    void readMemo(const std::string& text);
    Blank blankFromLog() const;
    void checkBlank(const Blank& blank);
    void checkPromptWidths(const Blank& blank);
    void checkHeights(std::span<const char> memo);

    const CheckSettings& settings_;
    TemplateCheck report_;
    std::vector<CheckFinding> whole_;
    std::vector<ReadByte> log_; // the bytes read since the last blank was asked
    Place next_{};
    std::vector<Blank> blanks_;
    // The first prompt of each spelling that case and spacing do not change.
    std::map<std::string, std::size_t> promptKeys_;
    int nulBytes_ = 0;
    bool cut_ = false;
    Place firstNul_{};
    // The first "|" of the memo text (not of a prompt), and the blanks asked
    // after it: the memo ends there, so their answers never show.
    std::optional<Place> memoEnd_;
    int blanksPastEnd_ = 0;
};

bool IsAsciiSpace(int c) {
    return c == ' ' || c == '\t' || c == '\n';
}

// A prompt with its letters in lower case and its runs of white space made
// one space, without white space at its ends.
std::string PromptKey(std::string_view prompt) {
    std::string key;
    for (char ch : prompt) {
        const auto c = static_cast<unsigned char>(ch);
        if (IsAsciiSpace(c)) {
            if (!key.empty() && key.back() != ' ')
                key.push_back(' ');
        } else {
            key.push_back(static_cast<char>(std::tolower(c)));
        }
    }
    if (!key.empty() && key.back() == ' ')
        key.pop_back();
    return key;
}

// one or many ("%s line", "%s lines") in the user's language, for n.
std::string Plural(int n, const char* one, const char* many) {
    return pc::fill(pc::trn(one, many, static_cast<unsigned long>(std::max(n, 0))),
                    {std::to_string(n)});
}

} // namespace

bool TemplateCheck::hasError() const {
    return std::any_of(findings.begin(), findings.end(),
                       [](const CheckFinding& f) { return f.severity == CheckSeverity::Error; });
}

namespace {

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Page bytes in quotes as the screen shows them, in UTF-8: the control bytes
// as the font's pictures (a line feed as "◙"), a NUL as a space.
std::string Checker::quoted(std::string_view pageBytes) const {
    const auto table = pc::page_characters(settings_.page);
    std::string shown = "\"";
    for (char ch : pageBytes) {
        const auto b = static_cast<uint8_t>(ch);
        AppendUtf8(shown, b == 0 ? U' ' : (b >= 0x20 && b < 0x80) ? char32_t{b} : table[b]);
    }
    return shown + "\"";
}

std::string Checker::droppedText(int c) const {
    if (c == ' ')
        return pc::tr("the space after it");
    if (c == '\n')
        return pc::tr("the line break after it");
    if (c == '\t')
        return pc::tr("the tab after it");
    return pc::fill(pc::tr("the %s after it"), {quoted(std::string(1, static_cast<char>(c)))});
}

// Characters the page lacks (in a file read as UTF-8), or UTF-8 mixed with
// other bytes (a file read byte for byte, whose UTF-8 letters then show as
// two or more characters each).
void Checker::checkEncoding(std::span<const uint8_t> bytes) {
    if (settings_.charset != pc::Charset::Utf8)
        return;
    const std::string page = std::to_string(static_cast<int>(settings_.page));
    if (pc::is_utf8_text(bytes)) {
        if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
            bytes = bytes.subspan(3);
        Place at;
        std::optional<Place> first;
        std::string firstChar;
        int missing = 0;
        while (!bytes.empty() && bytes[0] != 26) {
            const auto ch = pc::first_utf8_char(bytes);
            const std::size_t len = ch ? ch->length : 1;
            if (ch && ch->cp >= 0x80 && !pc::unicode_to_page(ch->cp, settings_.page)) {
                if (!first) {
                    first = at;
                    firstChar.assign(reinterpret_cast<const char*>(bytes.data()), len);
                }
                ++missing;
            }
            // Columns count characters as the reader sees them: carriage
            // returns are not read.
            if (bytes[0] == '\n') {
                at = Place{at.line + 1, 1};
            } else if (bytes[0] != 13) {
                ++at.column;
            }
            bytes = bytes.subspan(len);
        }
        if (first) {
            std::string text =
                missing > 1
                    ? pc::fill(pc::tr("\"%s\" is not in code page %s and shows as \"?\" (%s "
                                      "characters of the file are not)"),
                               {firstChar, page, std::to_string(missing)})
                    : pc::fill(pc::tr("\"%s\" is not in code page %s and shows as \"?\""),
                               {firstChar, page});
            add(*first, CheckSeverity::Warning, std::move(text));
        }
        return;
    }
    // Not UTF-8 as a whole: it is read byte for byte. That is what a DOS
    // editor wrote unless some of it is UTF-8 after all.
    std::optional<std::span<const uint8_t>> utf8;
    std::optional<Place> bad;
    uint8_t badByte = 0;
    Place at;
    for (std::span<const uint8_t> rest = bytes; !rest.empty() && rest[0] != 26;) {
        const auto ch = pc::first_utf8_char(rest);
        const std::size_t len = ch ? ch->length : 1;
        if (!ch && !bad) {
            bad = at;
            badByte = rest[0];
        } else if (ch && len > 1 && !utf8) {
            utf8 = rest.first(len);
        }
        if (rest[0] == '\n') {
            at = Place{at.line + 1, 1};
        } else if (rest[0] != 13) {
            at.column += static_cast<int>(len);
        }
        rest = rest.subspan(len);
    }
    if (utf8 && bad) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", badByte);
        const std::string asUtf8(reinterpret_cast<const char*>(utf8->data()), utf8->size());
        add(*bad, CheckSeverity::Warning,
            pc::fill(pc::tr("not valid UTF-8 (byte %s) though the file holds UTF-8 elsewhere: it "
                            "is read byte for byte in code page %s, so \"%s\" shows as %s"),
                     {hex, page, asUtf8,
                      quoted(std::string_view(reinterpret_cast<const char*>(utf8->data()),
                                              utf8->size()))}));
    }
}

// The blank just asked, from the bytes read since the one before: after its
// opening "//" the prompt (no slash in it) up to a slash or the end, then the
// byte after that slash.
Blank Checker::blankFromLog() const {
    Blank blank;
    const std::size_t n = log_.size();
    // The reader stands after the dropped byte, or at the end twice over.
    const bool closed = n >= 2 && log_[n - 2].c == '/';
    const std::size_t promptEnd = n >= 2 ? n - 2 : 0;
    std::size_t start = promptEnd;
    while (start > 0 && log_[start - 1].c != '/')
        --start;
    blank.opening = start >= 2 ? log_[start - 2].at : next_;
    for (std::size_t i = start; i < promptEnd; ++i)
        blank.prompt.push_back(static_cast<char>(log_[i].c));
    blank.lastLine = promptEnd > start ? log_[promptEnd - 1].at.line : blank.opening.line;
    blank.closed = closed;
    if (closed) {
        blank.dropped = log_[n - 1].c;
        blank.oneSlash = blank.dropped != '/';
    }
    return blank;
}

void Checker::checkBlank(const Blank& blank) {
    const Place at = blank.opening;
    if (!blank.closed) {
        add(at, CheckSeverity::Error,
            pc::tr("this blank is never closed: its prompt runs to the end of the file, and the "
                   "memo ends here"));
        return;
    }
    if (blank.prompt.empty()) {
        std::string text =
            blank.oneSlash && blank.dropped >= 0
                ? pc::fill(
                      pc::tr("this blank has an empty prompt: the user sees only \":\", and %s "
                             "is dropped (\"///\" opens a blank)"),
                      {droppedText(blank.dropped)})
                : std::string(pc::tr("this blank has an empty prompt: the user sees only \":\""));
        add(at, CheckSeverity::Error, std::move(text));
    } else if (blank.oneSlash) {
        if (blank.dropped >= 0) {
            add(at, CheckSeverity::Error,
                pc::fill(pc::tr("the blank is closed by one slash; %s is dropped"),
                         {droppedText(blank.dropped)}));
        } else {
            add(at, CheckSeverity::Warning,
                pc::tr("the blank is closed by one slash at the end of the file; write two"));
        }
    }
    if (blank.prompt.size() > kPromptTextLimit) {
        add(at, CheckSeverity::Warning,
            pc::fill(pc::tr("this prompt is %s characters long; the prompt box shows only its "
                            "first %s: %s"),
                     {std::to_string(blank.prompt.size()), std::to_string(kPromptTextLimit),
                      quoted(std::string_view(blank.prompt).substr(0, kPromptTextLimit))}));
    }
    if (blank.prompt.find('\n') != std::string::npos) {
        add(at, CheckSeverity::Warning,
            pc::fill(pc::tr("the prompt runs over a line break (to line %s); the prompt box shows "
                            "the break as %s"),
                     {std::to_string(blank.lastLine), quoted("\n")}));
    }
    const std::string key = PromptKey(blank.prompt);
    const auto [seen, isNew] = promptKeys_.emplace(key, blanks_.size());
    if (!isNew && blanks_[seen->second].prompt != blank.prompt) {
        const Blank& first = blanks_[seen->second];
        add(at, CheckSeverity::Warning,
            pc::fill(
                pc::tr("the prompt %s differs from %s on line %s only in case or spacing; a "
                       "typo?"),
                {quoted(blank.prompt), quoted(first.prompt), std::to_string(first.opening.line)}));
    }
    checkPromptWidths(blank);
}

void Checker::checkPromptWidths(const Blank& blank) {
    const auto width = static_cast<int16_t>(std::min<std::size_t>(blank.shown.size(), 127) *
                                            static_cast<std::size_t>(kCellWidth));
    // A prompt the prompt buffer cuts is shown whole in no mode.
    const bool bufferCut = blank.prompt.size() > kPromptTextLimit;
    std::optional<std::size_t> narrowest;
    std::size_t shownInForce = blank.shown.size();
    bool fitsInForce = true;
    for (std::size_t i = 0; i < kDisplayModes; ++i) {
        ModeFit& mode = report_.modes[i];
        const auto device = gfx::device_by_code(mode.display);
        const Rect screen{0, 0, static_cast<int16_t>(device->width - 1),
                          static_cast<int16_t>(device->height - 1)};
        const PromptPlace place =
            VX_prompt_place(static_cast<int16_t>(width + 2 * kBoxHMargin), screen,
                            gfx::device_font_height(mode.display), kBoxHMargin, kBoxVMargin);
        const bool fits = width <= place.room;
        if (!fits || bufferCut)
            ++mode.promptsCut;
        if (fits && !bufferCut &&
            (!narrowest ||
             device->width < gfx::device_by_code(report_.modes[*narrowest].display)->width))
            narrowest = i;
        if (mode.display == settings_.display && !fits) {
            fitsInForce = false;
            shownInForce = static_cast<std::size_t>(std::max<int16_t>(place.room, 0) / kCellWidth);
        }
    }
    if (fitsInForce)
        return;
    const std::string inForce(gfx::device_name(settings_.display));
    const std::string shown = quoted(std::string_view(blank.shown).substr(0, shownInForce));
    std::string text =
        bufferCut
            ? pc::fill(pc::tr("this prompt is too wide for the prompt box in %s: it shows %s and "
                              "its field scrolls; no display mode shows it whole, as the prompt "
                              "box takes only its first %s characters"),
                       {inForce, shown, std::to_string(kPromptTextLimit)})
        : narrowest
            ? pc::fill(pc::tr("this prompt is too wide for the prompt box in %s: it shows %s and "
                              "its field scrolls; %s is the narrowest display mode that shows it "
                              "whole"),
                       {inForce, shown, report_.modes[*narrowest].name})
            : pc::fill(pc::tr("this prompt is too wide for the prompt box in %s: it shows %s and "
                              "its field scrolls; no display mode shows it whole"),
                       {inForce, shown});
    add(blank.opening, CheckSeverity::Warning, std::move(text));
}

void Checker::checkHeights(std::span<const char> memo) {
    for (ModeFit& mode : report_.modes) {
        const auto device = gfx::device_by_code(mode.display);
        const int16_t lineHeight = gfx::device_font_height(mode.display);
        const Rect screen{0, 0, static_cast<int16_t>(device->width - 1),
                          static_cast<int16_t>(device->height - 1)};
        const Rect window = MemoWindowFor(screen, lineHeight);
        int32_t lowest = 0;
        PlaceMemoItems(memo, window, lineHeight, kCellWidth, [&](const PlacedMemoItem& placed) {
            if (placed.item.kind == MemoItem::Kind::Word)
                lowest = std::max(lowest, placed.y);
            return true;
        });
        // A line's cell takes the rows just above its pen position.
        const int32_t over = lowest - (window.bottom + 1);
        mode.linesOver = over > 0 ? static_cast<int>((over + lineHeight - 1) / lineHeight) : 0;
    }
    const ModeFit& inForce = report_.modes[static_cast<std::size_t>(settings_.display - 1)];
    if (inForce.linesOver == 0)
        return;
    std::string others;
    for (const ModeFit& mode : report_.modes) {
        if (mode.display == settings_.display)
            continue;
        others += others.empty() ? "" : ", ";
        others +=
            std::string(mode.name) + " " +
            (mode.linesOver == 0 ? std::string(pc::tr("fits")) : std::to_string(mode.linesOver));
    }
    addWhole(CheckSeverity::Warning,
             pc::fill(pc::tr("with each answer as long as its prompt, the memo runs %s below its "
                             "window in %s (lines over in the other modes: %s)"),
                      {Plural(inForce.linesOver, "%s line", "%s lines"), inForce.name, others}));
}

void Checker::readMemo(const std::string& text) {
    const TemplateByteReader dos =
        DosTextReader(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    const TemplateByteReader next = [&]() {
        const int c = dos();
        log_.push_back({c, next_});
        if (c == 0) {
            if (nulBytes_++ == 0)
                firstNul_ = next_;
        }
        if (c == '\n') {
            next_ = Place{next_.line + 1, 1};
        } else if (c >= 0) {
            ++next_.column;
        }
        return c;
    };
    const AnswerAsker ask = [&](std::string_view shown) {
        Blank blank = blankFromLog();
        // The bytes before the opening slashes are memo text.
        for (const ReadByte& b : log_) {
            if (memoEnd_ ||
                (b.at.line == blank.opening.line && b.at.column == blank.opening.column))
                break;
            if (b.c == kMemoEnd)
                memoEnd_ = b.at;
        }
        if (memoEnd_)
            ++blanksPastEnd_;
        blank.shown = shown;
        checkBlank(blank);
        report_.blankPlaces.push_back(
            {blank.opening.line, blank.opening.column, next_.line, next_.column});
        blanks_.push_back(std::move(blank));
        log_.clear();
        // The stand-in answer: the prompt itself, so the memo is as long as
        // if each answer were; nothing in it may end the memo or be refused.
        std::string answer(shown.substr(0, shown.size() - kPromptSuffix.size()));
        for (char& c : answer) {
            if (c == kMemoEnd || static_cast<unsigned char>(c) < 0x20)
                c = c == kMemoEnd ? 'x' : ' ';
        }
        if (!answer.empty() && answer.front() == '?')
            answer.front() = 'x';
        return answer;
    };
    MemoBlock block = NewMemoBlock();
    if (!block)
        return;
    const FillResult result = FillMemo(next, ask, block);
    report_.blanks = static_cast<int>(blanks_.size());
    cut_ = result == FillResult::Cut;
    if (cut_) {
        const Place at = log_.empty() ? next_ : log_.back().at;
        add(at, CheckSeverity::Error,
            pc::fill(pc::tr("the memo reaches %s characters here (with each answer as long as its "
                            "prompt) and is cut: \"Memo too long\" shows only after the answers, "
                            "and nothing after this point is read or asked"),
                     {std::to_string(kMemoTextLimit)}));
    }
    if (blanksPastEnd_ > 0) {
        add(*memoEnd_, CheckSeverity::Warning,
            Plural(blanksPastEnd_,
                   "the memo ends at this \"|\": the text after it is never shown or printed, "
                   "yet its %s blank is still asked",
                   "the memo ends at this \"|\": the text after it is never shown or printed, "
                   "yet its %s blanks are still asked"));
    }
    if (nulBytes_ > 0) {
        add(firstNul_, CheckSeverity::Error,
            nulBytes_ == 1
                ? std::string(pc::tr("a NUL byte, which shows as a gap"))
                : pc::fill(pc::tr("a NUL byte, which shows as a gap (the file holds %s)"),
                           {std::to_string(nulBytes_)}));
    }
    if (block)
        checkHeights(std::span<const char>(block.data.get(), block.length + 1u));
}

TemplateCheck Checker::run(std::span<const uint8_t> bytes) {
    bytes = bytes.first(std::min(bytes.size(), kTemplateReadLimit));
    for (std::size_t i = 0; i < kDisplayModes; ++i) {
        report_.modes[i].display = static_cast<int16_t>(i + 1);
        report_.modes[i].name = gfx::device_name(static_cast<int16_t>(i + 1));
    }
    checkEncoding(bytes);
    readMemo(pc::template_text(bytes, settings_.charset, settings_.page));
    // Past a cut nothing is read, so blanks there are not missing.
    if (report_.blanks == 0 && !cut_)
        addWhole(CheckSeverity::Warning,
                 pc::tr("no blank: the template asks only for the company name"));
    std::stable_sort(report_.findings.begin(), report_.findings.end(),
                     [](const CheckFinding& a, const CheckFinding& b) {
                         return std::pair(a.line, a.column) < std::pair(b.line, b.column);
                     });
    report_.findings.insert(report_.findings.end(), whole_.begin(), whole_.end());
    return std::move(report_);
}

} // namespace

TemplateCheck CheckTemplate(std::span<const uint8_t> bytes, const CheckSettings& settings) {
    CheckSettings valid = settings;
    if (!gfx::device_by_code(valid.display))
        valid.display = 4;
    return Checker(valid).run(bytes);
}

std::string TemplateRefusal(std::span<const uint8_t> bytes) {
    // Only what the program reads counts: it stops at the read limit and at
    // the first Ctrl+Z.
    bytes = bytes.first(std::min(bytes.size(), kTemplateReadLimit));
    bytes = bytes.first(static_cast<std::size_t>(
        std::find(bytes.begin(), bytes.end(), uint8_t{26}) - bytes.begin()));
    // A NUL is left to the check, which names where it stands.
    const auto controls = std::count_if(bytes.begin(), bytes.end(), [](uint8_t b) {
        return (b > 0 && b < 0x20 && b != '\t' && b != '\n' && b != 13 && b != 12) || b == 0x7F;
    });
    if (static_cast<std::size_t>(controls) * 32 > bytes.size())
        return pc::tr("not a text file");
    return {};
}

std::string CheckSummary(const TemplateCheck& check) {
    std::string summary = Plural(check.blanks, "%s blank", "%s blanks");
    std::string fits, tall, wide;
    for (const ModeFit& mode : check.modes) {
        const std::string name(mode.name);
        if (mode.linesOver == 0 && mode.promptsCut == 0)
            fits += (fits.empty() ? "" : ", ") + name;
        if (mode.linesOver > 0)
            tall +=
                (tall.empty() ? "" : ", ") +
                pc::fill(pc::tr("%s by %s"), {name, Plural(mode.linesOver, "%s line", "%s lines")});
        if (mode.promptsCut > 0)
            wide += (wide.empty() ? "" : ", ") + name;
    }
    if (tall.empty() && wide.empty())
        return pc::fill(pc::tr("%s, fits every display mode"), {summary});
    summary = fits.empty() ? pc::fill(pc::tr("%s, fits no display mode"), {summary})
                           : pc::fill(pc::tr("%s, fits %s"), {summary, fits});
    if (!tall.empty())
        summary = pc::fill(pc::tr("%s; too tall in %s"), {summary, tall});
    if (!wide.empty())
        summary = pc::fill(pc::tr("%s; prompts too wide in %s"), {summary, wide});
    return summary;
}
