// The plug-in's version as a mark in its own file, where a host finds which plug-in it loaded without
// calling into it: "@(#)" and the product's name and version, ended by a zero byte.
#include "KivoVersion.h"

namespace {
// Kept although nothing refers to it: the mark is for readers of the file.
[[gnu::used]] const char kVersionMark[] = "@(#)QoKivoDaq " KIVO_VERSION_STRING;
}  // namespace
