#pragma once

// Resource numbers, shared by the resource script and the code that loads them: the resource
// compiler reads only the preprocessor's definitions.
#define ARRAY_ELEMENTS_ICON 1
// The handbook the program carries: a list of its files' paths, one a line, then each file in
// the list's order from the first number on (handbook.rc, made by CMake).
#define ARRAY_ELEMENTS_HANDBOOK_INDEX 200
#define ARRAY_ELEMENTS_HANDBOOK_FIRST 201
