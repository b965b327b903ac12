/// @file
/// Drive-form and native path translation.
#include "platform/PathTranslation.h"

namespace Platform
{

// Rewrites path text between the Windows and native forms, and into file URLs, without touching
// the disk. Only an absolute path gains "Z:", so a relative one stays relative both ways.
std::string ToDrivePath(const std::string& nativePath)
{
    std::string drive = nativePath.starts_with('/') ? "Z:" : "";
    drive.reserve(drive.size() + nativePath.size());
    for (const char c : nativePath)
        drive += c == '/' ? '\\' : c;
    return drive;
}

std::string ToNativePath(const std::string& drivePath)
{
    std::string rest = drivePath;
    // Only drive Z is removed; "C:\a" keeps its letter and becomes "C:/a".
    if (rest.size() >= 2 && (rest[0] == 'Z' || rest[0] == 'z') && rest[1] == ':')
        rest.erase(0, 2);
    for (char& c : rest)
        if (c == '\\')
            c = '/';
    return rest;
}

std::string ToFileUrl(const std::string& absoluteNativePath)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (const char c : absoluteNativePath)
    {
        // char may be signed: without the cast, a byte above 127 could give a negative index into
        // kHex.
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
        if (plain)
        {
            url += c;
            continue;
        }
        url += '%';
        // High digit first: a blank, 0x20, becomes "%20".
        url += kHex[byte >> 4];
        url += kHex[byte & 0xF];
    }
    return url;
}

} // namespace Platform
