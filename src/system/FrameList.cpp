/*
 * Reads a text list of picture names from a pack file and puts the list's folder in front of each,
 * after checking the raw bytes for lines that would not fit the line buffer.
 */
#include "system/FrameList.h"

#include <cstring>
#include <strings.h>

#include "system/MemReader.h"
#include "system/PackFile.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"

bool HasExtension(const std::string& name, const char* extension) {
    // The dot takes part in the comparison, so `extension` has to include it.
    size_t dot = name.rfind('.');
    return dot != std::string::npos && strcasecmp(name.c_str() + dot, extension) == 0;
}

bool IsFrameListName(const std::string& name) { return HasExtension(name, ".an"); }

bool ReadFrameList(const std::string& name, std::vector<std::string>& pictures) {
    pictures.clear();
    std::vector<uint8_t> bytes;
    if (!ReadPackFileBytes(name, bytes))
        return false;
    // A longer line would be cut into a name that was never meant; the list is damaged.
    size_t lineLength = 0;
    for (uint8_t c : bytes) {
        if (c == 0)
            break;
        // Carriage returns are not counted, and a line feed starts the next line at 0.
        lineLength = (c == '\n') ? 0 : lineLength + (c == '\r' ? 0 : 1);
        if (lineLength >= CMemReader::LINE_SIZE) {
            LOG_ERROR("ReadFrameList", "frame list " + name + " has a line longer than 259 characters");
            return false;
        }
    }
    // Ends the text for the reader. It has to come before Attach, since growing the vector can
    // move its storage.
    bytes.push_back(0);
    CMemReader reader;
    reader.Attach(bytes.data(), uint32_t(bytes.size()));
    const std::string folder = GetDirectoryPart(name);
    char line[CMemReader::LINE_SIZE];
    while (reader.ReadLine(line))
        pictures.push_back(folder + line);
    return true;
}
