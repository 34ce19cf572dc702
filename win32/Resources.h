#pragma once

// Resource numbers, shared by the resource script and the code that loads them: the resource
// compiler reads only the preprocessor's definitions.
#define ARRAY_ELEMENTS_ICON 1
