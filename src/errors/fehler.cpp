/*
 * Maps an error number to its error-table text, putting in the file name where the text has a
 * place for it and, for 14 only, the detail as well. Any number the table lacks gets a generic
 * text that carries the number.
 */
#include "errors/fehler.h"

namespace korvane {

std::string FEHLER(int errorNumber, const std::string& file, const std::string& detail) {
  // Only 12, 14, 52 to 55 and the numbers from 61 to 81 that name a file use file. Only 14 uses
  // detail, and every other case ignores it.
  switch (errorNumber) {
    case 4: return "memory error";
    case 5: return "illegal function call";
    case 6: return "overflow";
    case 7: return "out of memory";
    case 9: return "variable overflow";
    case 11: return "division by zero";
    // The numbers 12, 14 and 52 to 55 begin their text with the file, while most later ones put it
    // in parentheses at the end.
    case 12: return "" + file + " changed while it was read";  // by another program
    case 14: return "" + file + " too large (" + detail + ")";
    case 24: return "device timeout";
    case 25: return "device fault";
    case 40: return "variable required";
    case 50: return "field overflow";
    case 51: return "internal error";
    case 52: return "" + file + " wrong name";
    case 53: return "" + file + " does not exist";
    case 54: return "" + file + " wrong mode";
    case 55: return "" + file + " file open";
    case 57: return "device I/O error";
    case 61: return "disk full (" + file + ")";
    case 62: return "input past end of file  (" + file + ")";
    case 64: return "bad filename  (" + file + ")";
    case 67: return "too many opened files  (" + file + ")";
    case 68: return "device not available: " + file;
    case 70: return "record locked (" + file + ")";
    case 71: return "disk not ready";
    case 72: return "disk-media-defect";
    case 75: return "file-access-error (" + file + ")";
    case 76: return "path not found (" + file + ")";
    case 81: return "invalid name (" + file + ")";
    case 200: return "wrong pointentry (missing phone# or komma), stripped ";
    case 201: return "wrong pointentry (missing komma), stripped ";
    case 249: return "wrong hostentry, fixed ";
    // A number without a case, for example 56 between 55 and 57, gives "undefined error # 56".
    default: return "undefined error # " + std::to_string(errorNumber);
  }
}

}  // namespace korvane
