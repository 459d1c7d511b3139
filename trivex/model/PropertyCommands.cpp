#include "PropertyCommands.h"

#include "ArgReaders.h"
#include "ExactNumber.h"
#include "Item.h"
#include "RecreationText.h"
#include "SmallRoutines.h"
#include "TrivexErrors.h"

#include <hostsupport/ZULHost.h>

#include <cmath>
#include <string>

namespace trivex {

int readPropertyValue(valueShape shape, int32_t count, propertyValue& value) {
    if (count > propertyValue::kMaxNumbers) count = propertyValue::kMaxNumbers;
    switch (shape) {
        case valueShape::listNumbers:
            value.count = count;
            return parseDoubles(value.numbers, count);
        case valueShape::plainNumbers:
            for (int32_t i = 0; i < count; ++i) {
                skipComma();
                if (int err = ParseCmdNumber(&value.numbers[i])) return err;
            }
            value.count = count;
            return 0;
        case valueShape::text: {
            char buffer[TEXT_BUFFER_SIZE] = "";
            if (int err = ParseCmdString(buffer)) return err;
            value.text = buffer;
            return 0;
        }
        case valueShape::name: {
            skipComma();
            char buffer[NAME_BUFFER_SIZE] = "";
            if (int err = ParseCmdName(buffer)) return err;
            value.text = buffer;
            return 0;
        }
        case valueShape::colorTableName: {
            skipComma();
            char buffer[NAME_BUFFER_SIZE] = "";
            if (int err = parseColorTableName(buffer)) return err;
            value.text = buffer;
            return 0;
        }
        case valueShape::wave:
            skipComma();
            value.wave = ParseCmdWave();
            return value.wave ? 0 : ERR_BAD_WAVE_SPEC;
        case valueShape::ignoredNumber:
            if (PeekCmdChar() == CMD_NUMBER_NEXT) {
                double ignored = 0;
                return ParseCmdNumber(&ignored);
            }
            return 0;
    }
    return ERR_UNKNOWN_PROPERTY;
}

int readObjectProperty(itemObject& item) {
    const propertySet* table = item.properties();
    if (!table) return item.parseProperty();
    const propertySet& rows = *table;
    int32_t row = -1;
    if (int err = itemObject::beginProperty(rows.keywords(), &row)) return err;
    skipEqualSign();
    propertyValue value;
    const int32_t count = rows.count(row);
    if (rows.shape(row) == valueShape::listNumbers && !rows.get(item, row, value))
        for (double& number : value.numbers) number = std::nan("");
    if (int err = readPropertyValue(rows.shape(row), count, value)) return err;
    if (int err = rows.set(item, row, value)) return err;
    itemObject::endProperty();
    return 0;
}

int writePropertyLine(recreationText& text, const char* objectName, const char* head,
                      valueFormat format, const propertyValue& value) {
    std::string line = "\tModifyTrivex ModifyObject=";
    line += objectName;
    line += head;
    switch (format) {
        case valueFormat::exactDouble:
        case valueFormat::exactFloat:
        case valueFormat::integer:
            for (int32_t i = 0; i < value.count; ++i) {
                if (i > 0) line += ',';
                const double number = value.numbers[i];
                if (format == valueFormat::integer)
                    line += std::to_string(static_cast<int64_t>(number));
                else if (format == valueFormat::exactFloat)
                    line += exactFloat(static_cast<float>(number)).text;
                else
                    line += exactDouble(number).text;
            }
            break;
        case valueFormat::quotedText: {
            // Escaped, every byte takes at most two.
            std::string escaped(2 * value.text.size() + 1, '\0');
            if (int err = escapeQuotedText(value.text.c_str(), escaped.data(),
                                           static_cast<int32_t>(escaped.size())))
                return err;
            line += '"';
            line += escaped.c_str();
            line += '"';
            break;
        }
        case valueFormat::plainText: line += value.text; break;
        case valueFormat::wavePath: {
            char path[FOLDER_PATH_BUFFER_SIZE + NAME_BUFFER_SIZE + 8] = "";
            if (int err = getWavePath(value.wave, path)) return err;
            line += path;
            break;
        }
    }
    line += '}';
    return text.appendLine(line.c_str());
}

int writeObjectLines(recreationText& text, itemObject& item) {
    if (int err = item.writeRecreation(text)) return err;
    const propertySet* table = item.properties();
    if (!table) return 0;
    const propertySet& rows = *table;
    for (int32_t row = 0; row < rows.rowCount(); ++row) {
        valueFormat format = valueFormat::exactDouble;
        const char* head = rows.line(item, row, &format);
        if (!head) continue;
        propertyValue value;
        rows.get(item, row, value);
        if (int err = writePropertyLine(text, item.name, head, format, value)) return err;
    }
    return 0;
}

}  // namespace trivex
