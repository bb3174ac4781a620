// The weights file read whole, for the loader (eval/params.cpp); the rest
// of the format's interface (the parser, the names check, one number) is in
// eval/params.h.
#pragma once
#include <cstddef>
#include <string>

enum class FileRead { Read, Missing, NotRegular, TooLong };

// The file holds 126 numbers and their comments: a megabyte is plenty, and
// a link to a device or a pipe must neither fill the memory nor block.
constexpr size_t MaxFileBytes = 1 << 20;

// The text of the file at path, at most MaxFileBytes of it.
FileRead readWeightsText(const std::string& path, std::string& text);
