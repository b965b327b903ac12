/// @file
/// The engine sees Windows paths: the Linux file system is drive "Z:", with
/// backslashes ("/home/u/x" is "Z:\home\u\x"). These two functions translate
/// between the forms; case-insensitive resolution of the components is the
/// file calls' business, not theirs.
#pragma once

#include <string>

namespace Platform
{

/// "/home/u/x" -> "Z:\home\u\x".
std::string ToDrivePath(const std::string& nativePath);
/// "Z:\home\u\x" (or "z:/home/u/x") -> "/home/u/x"; a path without a drive
/// letter keeps its place (relative stays relative) with "\" turned into "/".
std::string ToNativePath(const std::string& drivePath);
/// "/home/u/a b.url" -> "file:///home/u/a%20b.url": every byte but unreserved characters and "/" escaped.
std::string ToFileUrl(const std::string& absoluteNativePath);

} // namespace Platform
