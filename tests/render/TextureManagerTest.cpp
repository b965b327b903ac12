/*
 * Checks how a texture cache keys, shares, counts, idles and rebuilds its textures, with a device
 * double standing in for real graphics. The fixture writes a small PNG to a temporary folder, and
 * tests acquire it through the manager, then read counters on the double and its textures.
 * Acquiring leaves a texture without a surface until a bind builds one, so size and idle checks
 * bind first. The last test goes straight to the device, without the manager.
 */
#include "ImageFixtures.h"
#include "TextureDeviceDouble.h"

#include "formats/PngWriter.h"
#include "render/TextureManager.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using namespace Nerovane;
using namespace RenderTest;

namespace
{

class TextureManagerTest : public ::testing::Test
{
protected:
    // The members are constructed before this body runs, so the folder exists when the picture is
    // written. The manager is declared after the device it refers to and is therefore destroyed
    // before it.
    TextureManagerTest()
    {
        const std::vector<std::uint8_t> png = Formats::WritePng(MakePicture(8, 4, 3).View());
        folder.Write("cup.png", std::string(png.begin(), png.end()));
        cup = folder.DrivePath() + "\\cup.png";
    }

    TestSupport::TempFolder folder;
    CapturedLog log;
    DeviceDouble device;
    TextureManager manager{device};
    std::string cup;
};

TextureDouble& AsDouble(Texture2D* texture)
{
    // The cast is unchecked, so pass only textures that DeviceDouble created.
    return *static_cast<TextureDouble*>(texture);
}

} // namespace

TEST(TextureManagerKey, LowerCasesTheFilesAndAlwaysNamesMipMapping)
{
    EXPECT_EQ(TextureManager::MakeKey("Data\\Cup.png", ""), "diffuse_data\\cup.png_with_mip_mapping");
    EXPECT_EQ(TextureManager::MakeKey("A.JPG", "A_Alpha.JPG"),
              "diffuse_a.jpg_plus_opacity_a_alpha.jpg_with_mip_mapping");
}

TEST_F(TextureManagerTest, OneTexturePerNameCountedAndDeletedAtTheLastRelease)
{
    const std::string upper = folder.DrivePath() + "\\CUP.PNG";
    Texture2D* first = manager.AcquireTexture(true, cup, "");
    // The upper-case path gives the same key, so this returns the first texture and raises its
    // count to 2.
    Texture2D* second = manager.AcquireTexture(false, upper, "");
    ASSERT_EQ(first, second);
    EXPECT_EQ(device.filesCreated, 1);
    EXPECT_EQ(first->referenceCount, 2u);
    EXPECT_TRUE(first->deferred);
    EXPECT_TRUE(first->image->mipMapping); // the first request's flag holds
    EXPECT_EQ(first->width, 8u);           // the picture's size, read without pixels
    EXPECT_FALSE(AsDouble(first).HasSurface());

    Texture2D* other = manager.AcquireTexture(true, cup, cup);
    EXPECT_NE(other, first);
    // The null entry shows that GetTextures replaces the vector's contents instead of appending.
    std::vector<Texture2D*> all{nullptr};
    manager.GetTextures(all);
    EXPECT_EQ(all, (std::vector<Texture2D*>{other, first})); // key order: "_plus_" before "_with_"

    bool destroyed = false;
    AsDouble(first).destroyed = &destroyed;
    manager.ReleaseTexture(first);
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(first->referenceCount, 1u);
    manager.ReleaseTexture(second);
    EXPECT_TRUE(destroyed);
    manager.GetTextures(all);
    EXPECT_EQ(all, (std::vector<Texture2D*>{other}));

    // A texture the cache does not hold is left alone.
    auto stranger = device.CreateTexture(other->name, cup, "", false, true);
    // The stranger carries the cached texture's name, so a release matched by name alone would
    // lower the wrong count.
    manager.ReleaseTexture(stranger.get());
    EXPECT_EQ(other->referenceCount, 1u);
    EXPECT_EQ(stranger->referenceCount, 1u);
}

TEST_F(TextureManagerTest, IdleSurfacesAreReleasedAndRebuiltAtTheNextBind)
{
    TextureDouble& texture = AsDouble(manager.AcquireTexture(true, cup, ""));
    texture.Bind();
    ASSERT_TRUE(texture.HasSurface());
    EXPECT_EQ(texture.levels.size(), 4u); // 8 x 4 down to 1 x 1
    // Only the top level is counted: 128 bytes, although four levels exist.
    EXPECT_EQ(manager.GetTotalSize(), 8u * 4u * 4u);

    // Three updates without a bind keep the surface; the fourth releases it.
    for (int frame = 1; frame <= 3; ++frame)
    {
        manager.Update();
        EXPECT_TRUE(texture.HasSurface()) << frame;
    }
    manager.Update();
    EXPECT_FALSE(texture.HasSurface());
    EXPECT_EQ(texture.releases, 1);
    EXPECT_EQ(manager.GetTotalSize(), 0u);
    manager.Update();
    EXPECT_EQ(texture.releases, 1);

    // Bound every frame, it never goes idle.
    texture.Bind();
    EXPECT_EQ(texture.builds, 2);
    EXPECT_EQ(texture.levels.size(), 4u);
    for (int frame = 0; frame < 10; ++frame)
    {
        manager.Update();
        texture.Bind();
    }
    EXPECT_EQ(texture.releases, 1);
    EXPECT_EQ(texture.builds, 2);
}

TEST_F(TextureManagerTest, TexturesMadeFromImagesKeepTheirPicturesAcrossRebuilds)
{
    auto colour = std::make_unique<Image>();
    colour->Create(3, 1, 24, true);
    colour->Fill(0, 0, 1, 1);
    auto texture = device.CreateTexture("picture", std::move(colour), nullptr, true, false);
    TextureDouble& built = AsDouble(texture.get());
    ASSERT_TRUE(built.HasSurface());
    // The width of 3 is rounded up to 4, which gives levels of 4, 2 and 1 pixels.
    EXPECT_EQ(built.width, 4u);
    EXPECT_EQ(built.levels.size(), 3u);
    built.ReleaseSurface();
    // There is no file to read again, so this bind can only rebuild from the image the texture
    // kept.
    built.Bind();
    EXPECT_EQ(built.builds, 2);
    EXPECT_EQ(built.levels[0].bytes, (std::vector<std::uint8_t>{0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255}));
}
