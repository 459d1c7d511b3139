// Marks a routine that the host's executable exports to plug-in modules by
// name, with C linkage (the calling convention is written on each routine).
#pragma once

#define VORN_EXPORT extern "C" __declspec(dllexport)
