/// @file
/// nerovane-tool image FILE OUT.png: decodes a picture with the engine's
/// readers (BMP, TGA, JPEG, PNG by extension; DDS level 0 decoded) and writes
/// it as PNG for inspection.
#pragma once

int RunImageCommand(int argc, char** argv);
