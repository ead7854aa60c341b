// A library that carries the plug-in's version mark with another version, as an older plug-in would.
namespace {
[[gnu::used]] const char kVersionMark[] = "@(#)QoKivoDaq 0.1.7";
}  // namespace
