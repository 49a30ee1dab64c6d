/*
 * Keeps one program-wide memo, empty until one is stored.
 */
#include "pc/share_link.h"

namespace pc {
namespace {
std::optional<SharedLink> filled;
} // namespace

void keep_filled_memo(std::optional<SharedLink> memo) {
    filled = std::move(memo);
}

// The returned reference also shows whatever keep_filled_memo stores later.
const std::optional<SharedLink>& filled_memo() {
    return filled;
}

} // namespace pc
