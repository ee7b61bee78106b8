#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}

// Base of the number tables read from XML resource files: a subclass names
// its file and reads its values from the root "data" element in readData.
class XmlRes {
public:
    virtual ~XmlRes() = default;

    void init(const std::string& path);
    void loadXML(const std::string& path);
    // The parsing step of loadXML on text already in memory; `name` labels a
    // parse error on the log.
    void loadXMLText(const std::string& text, const std::string& name = "XML text");
    // Receives the first "data" element of the document, or null.
    virtual void readData(tinyxml2::XMLElement* element);

    // The first child named `name` as a number; 0 when missing or empty.
    static int64_t getXMLLongLongValue(tinyxml2::XMLElement* parent, const char* name);
    static float getXMLfloatValue(tinyxml2::XMLElement* parent, const char* name);

    // The element's comma-separated text into out[0..count-1]; entries without
    // a piece keep their values, and a missing element changes nothing.
    static void getXMLintArray(tinyxml2::XMLElement* element, int* out, int count);
    static void getXMLlonglongArray(tinyxml2::XMLElement* element, int64_t* out, int count);
    static void getXMLfloatArray(tinyxml2::XMLElement* element, float* out, int count);
};

// Shows the shapes a table may hold; keeps nothing.
class SampleRes : public XmlRes {
public:
    void readData(tinyxml2::XMLElement* element) override;
};

// Pieces between delimiters, empty ones kept, except that a trailing
// delimiter adds no empty last piece and the empty text gives none.
std::vector<std::string> split(const std::string& text, char delimiter);
std::vector<std::string>& split(const std::string& text, char delimiter, std::vector<std::string>& pieces);
