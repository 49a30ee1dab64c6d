// The icon's pixels at every installed size, and where the user's templates
// folder is found.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>

#include "host/icon.h"
#include "host/start_folder.h"

TEST(Icon, EverySizeIsTheSheetInTheKitsColoursOnClearCorners) {
    const std::set<uint32_t> kit = {0xFF000000, 0xFF0000AA, 0xFF555555, 0xFFAAAAAA,
                                    0xFFFF5555, 0xFF55FFFF, 0xFFFFFFFF};
    for (int size : {16, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        const auto px = host::draw_icon(size);
        ASSERT_EQ(px.size(), static_cast<std::size_t>(size * size));
        EXPECT_EQ(px.front(), 0u);
        EXPECT_EQ(px[static_cast<std::size_t>(size - 1)], 0u);
        std::set<uint32_t> used;
        for (uint32_t p : px) {
            if (p != 0) {
                EXPECT_TRUE(kit.count(p)) << std::hex << p;
                used.insert(p);
            }
        }
        // The sheet, its frame and shadow, the box and its frame, the caret.
        for (uint32_t c :
             {0xFFFFFFFFu, 0xFFAAAAAAu, 0xFF000000u, 0xFF0000AAu, 0xFFFF5555u, 0xFF55FFFFu})
            EXPECT_TRUE(used.count(c)) << std::hex << c;
    }
}

TEST(Icon, MaskableIsOpaqueWithTheSheetInsideTheMiddleCircle) {
    for (int size : {192, 512}) {
        SCOPED_TRACE(size);
        const auto px = host::draw_maskable_icon(size);
        ASSERT_EQ(px.size(), static_cast<std::size_t>(size * size));
        const double centre = (size - 1) / 2.0;
        bool blue = false;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const uint32_t p = px[static_cast<std::size_t>(y) * size + x];
                ASSERT_EQ(p >> 24, 0xFFu);
                const double r = std::hypot(x - centre, y - centre);
                if (r > 0.4 * size) {
                    ASSERT_EQ(p, 0xFFAAAAAAu) << x << "," << y;
                }
                blue = blue || p == 0xFF0000AAu;
            }
        }
        EXPECT_TRUE(blue);
    }
}

TEST(Icon, TheSvgIsTheSameDrawingInTheSameColours) {
    const std::string svg = host::icon_svg();
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.find("viewBox=\"0 0 32 32\""), std::string::npos);
    EXPECT_TRUE(svg.ends_with("</svg>\n"));
    // Every colour of the large PNGs, and no other.
    std::set<std::string> fills;
    for (std::size_t at = 0; (at = svg.find("fill=\"#", at)) != std::string::npos; at += 7)
        fills.insert(svg.substr(at + 7, 6));
    std::set<std::string> drawn;
    for (uint32_t p : host::draw_icon(256)) {
        if (p != 0) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "%06X", static_cast<unsigned>(p & 0xFFFFFF));
            drawn.insert(hex);
        }
    }
    EXPECT_EQ(fills, drawn);
    // A box is three rectangles (shadow, frame, face): two boxes, six text
    // lines (heading, four memo lines, the answer) and the caret.
    std::size_t rects = 0;
    for (std::size_t at = 0; (at = svg.find("<rect ", at)) != std::string::npos; ++at)
        ++rects;
    EXPECT_EQ(rects, 2u * 3u + 6u + 1u);
}

TEST(UserTemplates, FolderFromXdgDataHomeElseHome) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* folder;
    };
    for (const Case c : {
             Case{"/data", "/home/u", "/data/zonkle/templates"},
             Case{nullptr, "/home/u", "/home/u/.local/share/zonkle/templates"},
             // Empty or relative values are not used, as the base directory rules say.
             Case{"", "/home/u", "/home/u/.local/share/zonkle/templates"},
             Case{"data", "/home/u", "/home/u/.local/share/zonkle/templates"},
             Case{nullptr, nullptr, ""},
             Case{"", "relative", ""},
         }) {
        EXPECT_EQ(host::user_templates_folder(c.xdg, c.home).string(), c.folder)
            << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
    }
}
