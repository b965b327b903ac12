/// @file
/// The configured graphics machine, its standard parts and the device-call recorder.
#include "platform/win32/GraphicsMachine.h"

#include <algorithm>

namespace Platform
{

namespace
{

// Describes graphics hardware from small parts and keeps two pieces of process-wide state: the
// configured machine and the recorder of device calls. The pixel-format builders feed the standard
// format lists, SoftwareDevice takes both lists, and the other devices start from a copy and
// override what differs. Default puts three devices into one adapter. Configure swaps the machine
// that Current hands out, while Record stores calls between Start and Stop for Calls and Count to
// read.
DDPIXELFORMAT Rgb(DWORD flags, DWORD bits, DWORD alpha, DWORD red, DWORD green, DWORD blue)
{
    DDPIXELFORMAT format{};
    format.dwSize = sizeof(DDPIXELFORMAT);
    format.dwFlags = flags;
    format.dwRGBBitCount = bits;
    format.dwRGBAlphaBitMask = alpha;
    format.dwRBitMask = red;
    format.dwGBitMask = green;
    format.dwBBitMask = blue;
    return format;
}

// Built from Default on first use, so Configure and Current work in whichever order they are
// called. The reference is mutable because Configure assigns through it.
GraphicsMachine& Configured()
{
    static GraphicsMachine machine = GraphicsMachine::Default();
    return machine;
}

// The switch and the list are independent: turning recording off leaves the calls readable.
struct RecorderState
{
    bool on = false;
    std::vector<RecordedDeviceCall> calls;
};

RecorderState& Recorder()
{
    static RecorderState state;
    return state;
}

} // namespace

DDPIXELFORMAT GraphicsMachine::Argb8888()
{
    return Rgb(DDPF_RGB | DDPF_ALPHAPIXELS, 32, 0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF);
}

DDPIXELFORMAT GraphicsMachine::Argb4444()
{
    return Rgb(DDPF_RGB | DDPF_ALPHAPIXELS, 16, 0xF000, 0x0F00, 0x00F0, 0x000F);
}

DDPIXELFORMAT GraphicsMachine::Rgb565()
{
    // The masks cover 5, 6 and 5 bits, 16 in all, which leaves no room for alpha.
    return Rgb(DDPF_RGB, 16, 0, 0xF800, 0x07E0, 0x001F);
}

DDPIXELFORMAT GraphicsMachine::Xrgb8888()
{
    // Same colour masks as Argb8888, but the top byte is unused: 32 bits are counted, no alpha
    // mask is set and DDPF_ALPHAPIXELS is left out.
    return Rgb(DDPF_RGB, 32, 0, 0x00FF0000, 0x0000FF00, 0x000000FF);
}

DDPIXELFORMAT GraphicsMachine::FourCC(DWORD code)
{
    // Zeroed first, so bit counts and masks stay 0 and the code alone identifies the format.
    DDPIXELFORMAT format{};
    format.dwSize = sizeof(DDPIXELFORMAT);
    format.dwFlags = DDPF_FOURCC;
    format.dwFourCC = code;
    return format;
}

DDPIXELFORMAT GraphicsMachine::Luminance8()
{
    DDPIXELFORMAT format{};
    format.dwSize = sizeof(DDPIXELFORMAT);
    format.dwFlags = DDPF_LUMINANCE;
    format.dwLuminanceBitCount = 8;
    format.dwLuminanceBitMask = 0xFF;
    return format;
}

DDPIXELFORMAT GraphicsMachine::BumpDuDv88()
{
    DDPIXELFORMAT format{};
    format.dwSize = sizeof(DDPIXELFORMAT);
    format.dwFlags = DDPF_BUMPDUDV;
    format.dwBumpBitCount = 16;
    // Du lies in the low byte and Dv in the high byte of each 16-bit texel.
    format.dwBumpDuBitMask = 0x00FF;
    format.dwBumpDvBitMask = 0xFF00;
    return format;
}

DDPIXELFORMAT GraphicsMachine::Depth(DWORD depthBits, DWORD stencilBits)
{
    DDPIXELFORMAT format{};
    format.dwSize = sizeof(DDPIXELFORMAT);
    format.dwFlags = DDPF_ZBUFFER | (stencilBits > 0 ? DDPF_STENCILBUFFER : 0);
    // The depth field counts stencil bits too, as drivers report it.
    format.dwZBufferBitDepth = depthBits + stencilBits;
    format.dwStencilBitDepth = stencilBits;
    // Shifting a 32-bit value by 32 is undefined, so a full-width mask is written directly.
    // Depth(24, 8) gives a bit depth of 32 and the mask 0x00FFFFFF.
    format.dwZBitMask = depthBits >= 32 ? 0xFFFFFFFFu : (1u << depthBits) - 1u;
    // Fixed at the top byte whatever the stencil size; this fits the 24 + 8 layout, where it does
    // not overlap the depth mask.
    format.dwStencilBitMask = stencilBits > 0 ? 0xFF000000u : 0u;
    return format;
}

std::vector<DDPIXELFORMAT> GraphicsMachine::StandardTextureFormats()
{
    return {Luminance8(),          Argb4444(),           Rgb565(),
            BumpDuDv88(),          Argb8888(),           FourCC(FOURCC_DXT1),
            FourCC(FOURCC_DXT2),   FourCC(FOURCC_DXT3),  FourCC(FOURCC_DXT4),
            FourCC(FOURCC_DXT5)};
}

std::vector<DDPIXELFORMAT> GraphicsMachine::StandardDepthFormats()
{
    return {Depth(16, 0), Depth(24, 8), Depth(32, 0)};
}

GraphicsDevice GraphicsMachine::SoftwareDevice()
{
    GraphicsDevice device;
    device.zBufferFormats = StandardDepthFormats();
    device.textureFormats = StandardTextureFormats();
    return device;
}

GraphicsDevice GraphicsMachine::HalDevice()
{
    GraphicsDevice device = SoftwareDevice();
    device.guid = IID_IDirect3DHALDevice;
    device.name = "Direct3D HAL";
    device.description = "Microsoft Direct3D Hardware acceleration through Direct3D HAL";
    device.hardwareRasterization = true;
    device.maxAnisotropy = 8;
    return device;
}

GraphicsDevice GraphicsMachine::TnLHalDevice()
{
    // Hardware rasterization and an anisotropy of 8 come along from the HAL device, so a change
    // there reaches this one too.
    GraphicsDevice device = HalDevice();
    device.guid = IID_IDirect3DTnLHalDevice;
    device.name = "Direct3D T&L HAL";
    device.description = "Microsoft Direct3D Hardware Transform and Lighting acceleration capable device";
    device.hardwareTransform = true;
    return device;
}

GraphicsDevice GraphicsMachine::ReferenceDevice()
{
    // Starts from the software device, so both hardware flags stay false. Default does not include
    // this device.
    GraphicsDevice device = SoftwareDevice();
    device.guid = IID_IDirect3DRefDevice;
    device.name = "Reference Rasterizer";
    device.description = "Microsoft Reference Rasterizer";
    return device;
}

GraphicsMachine GraphicsMachine::Default()
{
    GraphicsAdapter primary;
    primary.devices = {SoftwareDevice(), HalDevice(), TnLHalDevice()};
    return GraphicsMachine{{primary}};
}

void GraphicsMachine::Configure(GraphicsMachine machine)
{
    // Assigned in place: a reference from an earlier Current() now shows the new machine, but
    // references into its old adapters or devices must not be kept.
    Configured() = std::move(machine);
}

const GraphicsMachine& GraphicsMachine::Current()
{
    return Configured();
}

void DeviceCallRecorder::Start()
{
    Recorder().on = true;
    // Each Start begins an empty list, even when recording is already on.
    Recorder().calls.clear();
}

void DeviceCallRecorder::Stop()
{
    Recorder().on = false;
}

// A live reference, not a snapshot: later records extend it, and Start or Clear empties it.
const std::vector<RecordedDeviceCall>& DeviceCallRecorder::Calls()
{
    return Recorder().calls;
}

void DeviceCallRecorder::Clear()
{
    Recorder().calls.clear();
}

// The second argument is never compared. After SetRenderState calls with (7, 1), (7, 0) and (9,
// 1), counting by name gives 3 and with first = 7 gives 2.
std::size_t DeviceCallRecorder::Count(const std::string& call, std::optional<std::uintptr_t> first)
{
    const auto& calls = Recorder().calls;
    return std::size_t(std::count_if(calls.begin(), calls.end(), [&](const RecordedDeviceCall& recorded) {
        return recorded.call == call && (!first || recorded.first == *first);
    }));
}

void DeviceCallRecorder::Record(const char* call, std::uintptr_t first, std::uintptr_t second)
{
    // Calls made while recording is off are dropped, so a device can report without checking the
    // switch.
    if (Recorder().on)
        Recorder().calls.push_back({call, first, second});
}

} // namespace Platform
