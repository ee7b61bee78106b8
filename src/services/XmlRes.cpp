#include "services/XmlRes.h"

#include <cstdlib>

#include <tinyxml2.h>

#include "stage/FileLookup.h"
#include "stage/Log.h"

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

void XmlRes::init(const std::string& path) { loadXML(path); }

void XmlRes::loadXML(const std::string& path) {
    std::optional<std::string> text = stage::FileLookup::readText(path);
    if (!text) {
        stage::log("XmlRes: %s not found, its values stay at their defaults", path.c_str());
        return;
    }
    loadXMLText(*text, path);
}

void XmlRes::loadXMLText(const std::string& text, const std::string& name) {
    XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    // readData still gets whatever the parser found; the error is only logged.
    if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS)
        stage::log("XmlRes: %s is not valid XML (%s), values not read keep their defaults", name.c_str(),
                   document.ErrorStr());
    readData(document.FirstChildElement("data"));
}

void XmlRes::readData(XMLElement*) {}

namespace {
const char* childText(XMLElement* parent, const char* name) {
    if (!parent) return nullptr;
    XMLElement* child = parent->FirstChildElement(name);
    return child ? child->GetText() : nullptr;
}

template <typename T, typename Convert>
void readArray(XMLElement* element, T* out, int count, Convert convert) {
    if (!element || !out) return;
    const char* text = element->GetText();
    if (!text) return;
    std::vector<std::string> pieces = split(text, ',');
    for (int i = 0; i < count && i < static_cast<int>(pieces.size()); ++i) out[i] = convert(pieces[i].c_str());
}
}  // namespace

int64_t XmlRes::getXMLLongLongValue(XMLElement* parent, const char* name) {
    const char* text = childText(parent, name);
    return text ? std::strtoll(text, nullptr, 10) : 0;
}

float XmlRes::getXMLfloatValue(XMLElement* parent, const char* name) {
    const char* text = childText(parent, name);
    return text ? static_cast<float>(std::strtod(text, nullptr)) : 0.0f;
}

void XmlRes::getXMLintArray(XMLElement* element, int* out, int count) {
    readArray(element, out, count, [](const char* s) { return static_cast<int>(std::strtol(s, nullptr, 10)); });
}

void XmlRes::getXMLlonglongArray(XMLElement* element, int64_t* out, int count) {
    readArray(element, out, count, [](const char* s) { return static_cast<int64_t>(std::strtoll(s, nullptr, 10)); });
}

void XmlRes::getXMLfloatArray(XMLElement* element, float* out, int count) {
    readArray(element, out, count, [](const char* s) { return static_cast<float>(std::strtod(s, nullptr)); });
}

void SampleRes::readData(XMLElement* element) {
    if (!element) return;
    int ints[5] = {};
    float floats[5] = {};
    int64_t longs[5] = {};
    getXMLintArray(element->FirstChildElement("IntArray"), ints, 5);
    getXMLfloatArray(element->FirstChildElement("FloatArray"), floats, 5);
    getXMLlonglongArray(element->FirstChildElement("LongLongArray"), longs, 5);
    (void)getXMLLongLongValue(element, "LongLongValue");
    (void)getXMLfloatValue(element, "FloatValue");
    if (XMLElement* items = element->FirstChildElement("ItemArray")) {
        for (XMLElement* item = items->FirstChildElement(); item; item = item->NextSiblingElement())
            (void)getXMLLongLongValue(item, "Id");
    }
}

std::vector<std::string>& split(const std::string& text, char delimiter, std::vector<std::string>& pieces) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(delimiter, start);
        if (end == std::string::npos) {
            pieces.push_back(text.substr(start));
            break;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

std::vector<std::string> split(const std::string& text, char delimiter) {
    std::vector<std::string> pieces;
    split(text, delimiter, pieces);
    return pieces;
}
