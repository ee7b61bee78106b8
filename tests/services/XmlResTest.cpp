#include <gtest/gtest.h>

#include <fstream>
#include <tinyxml2.h>

#include "services/XmlRes.h"
#include "stage/FileLookup.h"
#include "stage/Log.h"

namespace {

struct SplitCase {
    const char* text;
    std::vector<std::string> pieces;
};

TEST(Split, KeepsInnerEmptyPiecesButNoTrailingOne) {
    const SplitCase cases[] = {
        {"a,,b,", {"a", "", "b"}},
        {",a", {"", "a"}},
        {"", {}},
        {"10,20,30", {"10", "20", "30"}},
        {",", {""}},
        {"abc", {"abc"}},
    };
    for (const SplitCase& c : cases) {
        EXPECT_EQ(split(c.text, ','), c.pieces) << "text: \"" << c.text << "\"";
    }
}

TEST(Split, AppendsToAnExistingList) {
    std::vector<std::string> pieces{"x"};
    std::vector<std::string>& result = split("a,b", ',', pieces);
    EXPECT_EQ(&result, &pieces);
    EXPECT_EQ(pieces, (std::vector<std::string>{"x", "a", "b"}));
}

tinyxml2::XMLElement* parse(tinyxml2::XMLDocument& doc, const char* xml) {
    doc.Parse(xml);
    return doc.FirstChildElement("data");
}

TEST(XmlRes, ArraysFillOnlyThePiecesPresent) {
    tinyxml2::XMLDocument doc;
    tinyxml2::XMLElement* data = parse(doc, "<data><Short>7,8</Short><Long>1,2,3,4</Long><Empty/></data>");
    int out[3] = {-1, -1, -1};
    XmlRes::getXMLintArray(data->FirstChildElement("Short"), out, 3);
    EXPECT_EQ(out[0], 7);
    EXPECT_EQ(out[1], 8);
    EXPECT_EQ(out[2], -1);

    int64_t longs[3] = {};
    XmlRes::getXMLlonglongArray(data->FirstChildElement("Long"), longs, 3);
    EXPECT_EQ(longs[2], 3);

    float floats[2] = {9.0f, 9.0f};
    XmlRes::getXMLfloatArray(data->FirstChildElement("Empty"), floats, 2);
    XmlRes::getXMLfloatArray(nullptr, floats, 2);
    EXPECT_EQ(floats[0], 9.0f);
}

TEST(XmlRes, ValuesUseTheLeadingNumber) {
    tinyxml2::XMLDocument doc;
    tinyxml2::XMLElement* data = parse(
        doc, "<data><A>12abc</A><B>abc</B><C> -4</C><D>2.5e3</D><Big>9000000000000</Big><E></E></data>");
    struct Case {
        const char* name;
        int64_t asInteger;
        float asFloat;
    };
    const Case cases[] = {{"A", 12, 12.0f}, {"B", 0, 0.0f},      {"C", -4, -4.0f},
                          {"D", 2, 2500.0f}, {"Big", 9000000000000, 9e12f}, {"E", 0, 0.0f},
                          {"Missing", 0, 0.0f}};
    for (const Case& c : cases) {
        EXPECT_EQ(XmlRes::getXMLLongLongValue(data, c.name), c.asInteger) << c.name;
        EXPECT_FLOAT_EQ(XmlRes::getXMLfloatValue(data, c.name), c.asFloat) << c.name;
    }
    EXPECT_EQ(XmlRes::getXMLLongLongValue(nullptr, "A"), 0);
}

struct Recorder : XmlRes {
    int calls = 0;
    bool gotData = false;
    int64_t value = -1;
    void readData(tinyxml2::XMLElement* element) override {
        ++calls;
        gotData = element != nullptr;
        if (element) value = getXMLLongLongValue(element, "Value");
    }
};

class XmlResFile : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = ::testing::TempDir() + "xmlres/";
        stage::makeFolders(folder_.substr(0, folder_.size() - 1));
        stage::FileLookup::reset();
        stage::FileLookup::addSearchPath(folder_);
    }
    void TearDown() override { stage::FileLookup::reset(); }
    void write(const std::string& name, const std::string& text) { std::ofstream(folder_ + name) << text; }
    std::string folder_;
};

TEST_F(XmlResFile, LoadsTheFirstDataElementThroughTheFileLookup) {
    write("table.xml", "<?xml version=\"1.0\"?><data><Value>&#52;2</Value></data><data><Value>7</Value></data>");
    Recorder recorder;
    recorder.init("table.xml");
    EXPECT_EQ(recorder.calls, 1);
    EXPECT_EQ(recorder.value, 42);
}

TEST_F(XmlResFile, MissingFileCallsNothingAndBrokenFileGivesWhatWasParsed) {
    stage::LogCapture log;
    Recorder missing;
    missing.init("nowhere.xml");
    EXPECT_EQ(missing.calls, 0);
    EXPECT_EQ(missing.value, -1);
    EXPECT_EQ(log.count("nowhere.xml not found"), 1) << log.text();

    write("broken.xml", "<data><Value>5</Value>");
    Recorder broken;
    broken.init("broken.xml");
    EXPECT_EQ(broken.calls, 1);
    EXPECT_EQ(log.count("broken.xml is not valid XML"), 1) << log.text();

    write("other.xml", "<root/>");
    Recorder other;
    other.init("other.xml");
    EXPECT_EQ(other.calls, 1);
    EXPECT_FALSE(other.gotData);
    EXPECT_EQ(log.count("other.xml"), 0) << "valid XML without data is not an error: " << log.text();
}

TEST_F(XmlResFile, SampleResReadsEveryShape) {
    write("sample.xml",
          "<data><IntArray>1,2,3,4,5</IntArray><FloatArray>0.5,1,1.5,2,2.5</FloatArray>"
          "<LongLongArray>1,2,3,4,99999999999</LongLongArray><LongLongValue>3</LongLongValue>"
          "<FloatValue>0.25</FloatValue><ItemArray><Item><Id>1</Id></Item><Other><Id>2</Id></Other></ItemArray></data>");
    SampleRes sample;
    sample.init("sample.xml");  // keeps nothing; must read every shape without failing
    SUCCEED();
}

}  // namespace
