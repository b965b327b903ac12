// The program's cursor and icon pictures read from its data at start and handed to the platform stand-in.
#include "common/ProgramPictures.h"

#include "formats/PngWriter.h"
#include "platform/Session.h"
#include "platform/win32/Kernel32.h"
#include "platform/win32/User32.h"
#include "support/HeadlessSession.h"
#include "support/ResourceFixtures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using Kind = Programs::PictureResource::Kind;

// Goes through the handle LoadCursorA gives for the id, so a test sees the picture a program would
// get for that resource. Null means the session holds no cursor picture for that handle.
const Platform::CursorPicture* Registered(Testing::HeadlessSession& session, WORD id)
{
    return session.Session().Input().FindCursorPicture(LoadCursorA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id)));
}

// Same lookup for icons, but it asks the session's windows instead of its input, so the two kinds
// can be checked apart.
const Platform::CursorPicture* RegisteredIcon(Testing::HeadlessSession& session, WORD id)
{
    return session.Session().Windows().FindIconPicture(LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id)));
}

TEST(ProgramPictures, APictureOfTheDataBecomesTheResourcesPictureTopRowFirst)
{
    // The registration call is not passed a session, so this one is set up before it.
    Testing::HeadlessSession session;
    const TestSupport::TempFolder temp;
    // 2 x 2, rows bottom-up: red, green below; blue, half-clear white on top.
    const std::vector<std::uint8_t> pixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    TestSupport::WriteBytes(temp.Path(), "data/ui/cursors/pointer.png",
                            Formats::WritePng(Formats::PictureView{2, 2, 4, pixels.data()}));
    // Seven bytes, one short of even the eight-byte PNG signature, so the file exists but cannot
    // be decoded.
    TestSupport::WriteBytes(temp.Path(), "data/ui/cursors/broken.png", {0x89, 'P', 'N', 'G', 0, 1, 2});
    // Entries without a kind are looked up as cursors below. 1002 names a file that is never
    // written. The bad entries stand ahead of icon 101, so finding 101 later also shows that a
    // failed entry does not stop the ones after it.
    Programs::RegisterPictureResources(temp.DrivePath(), {{1000, "data\\ui\\cursors\\pointer.png"},
                                                          {1001, "data\\ui\\cursors\\broken.png"},
                                                          {1002, "data\\ui\\cursors\\missing.png"},
                                                          {101, "data\\ui\\cursors\\pointer.png", Kind::Icon},
                                                          {102, "data\\ui\\cursors\\broken.png", Kind::Icon}});
    const Platform::CursorPicture* picture = Registered(session, 1000);
    // ASSERT rather than EXPECT, because the lines below dereference the pointer.
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, 2);
    EXPECT_EQ(picture->height, 2);
    // The bytes go in as R, G, B, A and come out as 0xAARRGGBB with the rows swapped. The second
    // row's blue, 0 0 255 255, becomes 0xFF0000FF and comes first; red, from the first row, moves
    // to index 2. The half-clear white stays 0x80FFFFFF, so its colour is not multiplied by its
    // alpha of 128.
    EXPECT_EQ(picture->pixels, (std::vector<std::uint32_t>{0xFF0000FFu, 0x80FFFFFFu, 0xFFFF0000u, 0xFF00FF00u}));
    // The entries give no hot spot, so it is expected at the top left corner.
    EXPECT_EQ(picture->hotSpot.x, 0);
    EXPECT_EQ(picture->hotSpot.y, 0);
    EXPECT_EQ(Registered(session, 1001), nullptr);
    EXPECT_EQ(Registered(session, 1002), nullptr);

    // An icon's picture is the window's, not the pointer's.
    const Platform::CursorPicture* icon = RegisteredIcon(session, 101);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->pixels, picture->pixels);
    // Each id must be absent from the other kind's lookup, even though 1000 and 101 share one
    // file.
    EXPECT_EQ(Registered(session, 101), nullptr);
    EXPECT_EQ(RegisteredIcon(session, 1000), nullptr);
    EXPECT_EQ(RegisteredIcon(session, 102), nullptr);
}

TEST(ProgramPictures, APictureLargerThanACursorIsRefused)
{
    Testing::HeadlessSession session;
    const TestSupport::TempFolder temp;
    // One pixel over the limit on both sides, the smallest square that must be refused.
    const std::uint32_t side = Platform::CursorPicture::kMaxSide + 1;
    // The cast makes the whole product, four bytes a pixel, be computed in size_t. The buffer has
    // the full size WritePng is told of, so the side length is what sets this picture apart.
    const std::vector<std::uint8_t> pixels(std::size_t(side) * side * 4, 0);
    TestSupport::WriteBytes(temp.Path(), "data/big.png", Formats::WritePng(Formats::PictureView{side, side, 4, pixels.data()}));
    Programs::RegisterPictureResources(temp.DrivePath(), {{1000, "data\\big.png"}, {101, "data\\big.png", Kind::Icon}});
    EXPECT_EQ(Registered(session, 1000), nullptr);
    // The cursor limit holds for icons too.
    EXPECT_EQ(RegisteredIcon(session, 101), nullptr);
}

} // namespace
