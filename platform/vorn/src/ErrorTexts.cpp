/*
 * Turns a numeric error code into a sentence that can be shown to the user. A code goes first to
 * the language part's own texts, then to a table held here, and last to a generic sentence built
 * from the number, so an unknown code still yields text. The table mixes named constants with
 * plain numbers, and other files return some of those numbers under constants of their own. The
 * experiment loader, for one, puts the result into its history line when a load stops at an object
 * or folder.
 */
#include "vorn/Data.h"
#include "vorn/Host.h"

#include "lang/Errors.h"

#include <map>

namespace vorn {

// Takes any code, zero included, without a special case, and returns a string of its own that the
// caller may keep or extend. The number itself appears only in the last fallback.
std::string vornErrorText(ZULResult code) {
    // Built once, on the first call, and only read afterwards. Named and plain codes share one key
    // space: if two entries have the same value, the map keeps the one listed first and drops the
    // other without a diagnostic, so check a new number against the constants' values too. Numbers
    // such as 603, 606, 608 and 9080 are also spelled out in ExperimentFiles.cpp; renumbering one
    // here alone would leave that file's errors with the generic sentence.
    static const std::map<ZULResult, const char*> texts = {
        {VORN_ERR_CANCELLED, "Cancelled by the user."},
        {VORN_ERR_NOMEM, "Out of memory."},
        {2, "Expected the name of a wave."},
        {83, "Unknown keyword."},
        {VORN_ERR_VORN_TOO_OLD, "This feature needs a newer version of Vorn."},
        {VORN_ERR_NULL_HANDLE, "Null handle."},
        {190, "Unsupported number type."},
        {412, "This operation does not work on text waves."},
        {414, "Index out of range."},
        {978, "This routine may only be called from the main thread."},
        {2006, "String too long."},
        {VORN_ERR_UNKNOWN_COMMAND, "Unknown command."},
        {10, "Too few points."},
        {248, "The file path is too long."},
        {603, "An error occurred while reading the file."},
        {604, "An error occurred while writing the file."},
        {605, "The file position could not be set or read."},
        {606, "The file could not be opened, or the path is not a full path."},
        {607, "The file could not be closed."},
        {608, "No such file or folder."},
        {609, "The file already exists."},
        {610, "The end of the file was reached."},
        {9080, "The path is not a legal file path."},
        {9081, "Windows reported an error with the file."},
        {ERR_CLIPBOARD, "Nothing was copied to the clipboard: another program may hold it open."},
        {17, "No such number type."},
        {27, "The destination already exists."},
        {374, "Text waves are not allowed here."},
        {380, "No such dimension."},
        {394, "The path is too long."},
        {396, "The destination already holds a data folder of that name."},
        {458, "Expected a name."},
        {1252, "This wave kind holds no numbers."},
        {1506, "Contradictory destination options."},
        {data::ERR_NO_FOLDER, "No such data folder."},
        {data::ERR_NO_OBJECT, "No such object."},
        {data::ERR_BAD_NAME, "The name is not legal."},
        {data::ERR_NAME_IN_USE, "The name is already in use."},
        {data::ERR_OBJECT_IN_USE, "The object is in use."},
        {data::ERR_ROOT_FOLDER, "The root data folder cannot be changed so."},
        {data::ERR_FOLDER_INTO_ITSELF, "A data folder cannot go inside itself."},
        {data::ERR_NO_NUMVAR, "No such numeric variable."},
        {data::ERR_BAD_KIND, "Unknown object kind."},
        {data::ERR_NO_SYMBOLIC_PATH, "No such symbolic path."},
        {data::ERR_NO_COLOR_TABLE, "No such colour table."},
        {data::ERR_PREFS_NOT_SAVED, "The preferences could not be saved."},
        {data::ERR_NOT_AN_ERROR, "That is not an error code."},
        {data::ERR_NOT_TEXT_WAVE, "A text cannot go into a numeric wave."},
        {data::ERR_BAD_SIZES, "The dimension sizes are missing, negative or too large."},
        {data::ERR_WAVE_LOCKED, "The wave is locked."},
        {VORN_ERR_CALLBACK_UNSUPPORTED, "The host does not provide this service."},
        {VORN_ERR_NO_SUCH_MENU, "No such menu."},
        {VORN_ERR_NO_SUCH_MENU_ITEM, "No such menu item."},
        {VORN_ERR_BAD_OFFSCREEN, "The offscreen drawing port cannot be made as asked."},
        {VORN_ERR_BAD_EXPERIMENT_FILE, "The file is not a packed experiment, or it is damaged."},
        {VORN_ERR_NO_EXPERIMENT, "No such open experiment file."},
        {VORN_ERR_BAD_LOAD_BLOCK, "The experiment load block is of an unknown version."},
        {VORN_ERR_NO_DIRECTORY, "No folder has that volume and directory."},
        {VORN_ERR_NO_LOAD_DESTINATION, "No data folder to load into."},
        {VORN_ERR_LOAD_COMMAND_NAME, "The name is a command or function name."},
        // Codes of the command parsers and of the operations that modules
        // run.
        {3, "Expected \"{\", or a value that is not allowed here."},
        {18, "The number of points must be at least 1."},
        {21, "The text is too long: at most 255 characters."},
        {57, "The user aborted the operation."},
        {59, "Unexpected end of the command."},
        {60, "The line is longer than its buffer."},
        {98, "Expected \"(\"."},
        {101, "Complex waves are not allowed here."},
        {141, "Expected \"}\"."},
        {150, "Expected \"{\"."},
        {159, "Expected \",\" between the pairs."},
        {227, "Expected a base name after \"=\"."},
        {242, "The file could not be opened."},
        {265, "Expected a keyword."},
        {383, "The root data folder has no parent folder."},
        {823, "A value is out of its range."},
        {887, "Expected \"=\" after the keyword."},
        {893, "Expected \"{\" before the list."},
        {1003, "Expected \"(\" before the window's coordinates."},
    };
    // A null answer means the language part has no text for the code. Because it is asked first,
    // its wording hides an entry of the same number in the table below.
    if (const char* text = lang::languageErrorText(static_cast<int32_t>(code))) return text;
    auto it = texts.find(code);
    // The table holds pointers to string literals; the return copies the characters into a new
    // string.
    if (it != texts.end()) return it->second;
    // A code found in neither place, say 5000, comes out as "Error 5000."; it ends in a full stop
    // like the table's sentences, so callers can join either kind into a longer message.
    return "Error " + std::to_string(code) + ".";
}

}  // namespace vorn
