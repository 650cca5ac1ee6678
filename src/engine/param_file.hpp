#pragma once
// Parameter files (".VSR"): the 500-byte record of one fractal, byte for byte.
#include <string>

#include "engine/engine.hpp"
#include "platform/error_code.hpp"

namespace vessantor {

// Reads the file into the engine's record. DiskError when it cannot be opened
// or read (a directory or any other non-regular file included),
// NotOwnParamFile when it is not exactly 500 bytes long. The record changes
// only on NoError; the data itself is not examined. The name is a DOS name:
// an existing file matches regardless of case.
ErrorCode LoadParams(FractalEngine& engine, const std::string& name);

// Writes the record, replacing a file of that name. DiskError on any failure,
// in which case the file that was there before is untouched and no partial
// file is left behind.
ErrorCode SaveParams(const FractalEngine& engine, const std::string& name);

class ReplacingFile;
// The record into a replacing file the caller opened and puts in place
// (with the picture it belongs to). DiskError when the write fails.
ErrorCode WriteParams(const FractalEngine& engine, ReplacingFile& file);

}  // namespace vessantor
