// Writes what a top-level window shows (its surface) as an RGB PNG file, for
// test artefacts and for looking at a failing picture.
#pragma once

#include "WinTypes.h"

#include <string>

bool WriteWindowPng(HWND topLevel, const std::string& path);
