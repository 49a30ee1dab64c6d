/*
 * Holds the memo state, empty at start; CompanyName stops at the array's end if no zero byte comes
 * first.
 */
#include <cstring>

#include "app/memo.h"

std::array<char, kTemplatePathSize> templatePath{};
std::array<char, kCompanyNameSize> companyName{};
MemoBlock memoBuffer;
std::span<const char> memoText;
Rect memoWindow{};

std::string_view CompanyName() {
    return std::string_view(companyName.data(), strnlen(companyName.data(), companyName.size()));
}
