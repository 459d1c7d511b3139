// The command language's side of the property tables: reading one
// property command of an object ("={KEYWORD,value}") and writing an
// object's recreation lines, both through the rows of the object's kind.
#pragma once

#include "PropertyTable.h"

#include <cstdint>

namespace trivex {

class itemObject;
class recreationText;

// Reads the value of a row's shape from the command line into value. For
// listNumbers, value holds on entry what a number not given keeps. 0 or
// the reader's code.
int readPropertyValue(valueShape shape, int32_t count, propertyValue& value);

// One property command of the object through its kind's rows: an optional
// "=", "{", a keyword of the rows, an optional "=", the value, and an
// optional "}". 0, the reader's or the setter's code, or the keyword
// reader's code for a keyword no row has.
int readObjectProperty(itemObject& item);

// "\tModifyTrivex ModifyObject=" name, the head, the values as the format
// writes them (separated by ","), "}".
int writePropertyLine(recreationText& text, const char* objectName, const char* head,
                      valueFormat format, const propertyValue& value);

// The lines an object writes of its own: those its kind writes itself,
// then the recreation line of every row that the object writes, in row
// order.
int writeObjectLines(recreationText& text, itemObject& item);

}  // namespace trivex
