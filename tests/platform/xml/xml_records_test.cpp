/*
 * Checks that records described by their reflect methods turn into XML text and back without loss,
 * along with the float and color text forms they rest on. Sample and kSampleXml are one record and
 * its exact text, so a change to either, or to the field order in Doc, must be matched in the
 * other. Most record tests write or spell out a document, read it under a root name and a base
 * type name, then compare records or error texts. The last test runs the two reading paths over
 * the same texts and holds each to the other.
 */
#include "platform/xml/xml_records.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>

#include "platform/xml/hex_color.h"
#include "platform/xml/record_ops.h"

using namespace platform;
using namespace platform::xml;

namespace {

// The gap between 0 and 3 leaves values without a name, which the test of nameless enum values
// uses.
PLATFORM_ENUM(Fruit, APPLE = 0, PEAR = 3)

class Part : public Reflectable {
 public:
  int _index = 0;
  void reflect(Reflector& r) override { r.field("index", _index); }
};
// Derived from Part so that a list of Part can hold a mix of kinds, which the text has to tell
// apart by a type attribute.
class BigPart : public Part {
 public:
  std::optional<std::string> _label;
  void reflect(Reflector& r) override {
    // The base fields go first, which puts index before label in the written text.
    Part::reflect(r);
    r.field("label", _label);
  }
};
class Inner : public Reflectable {
 public:
  float _w = 0;
  std::vector<int> _nums;
  void reflect(Reflector& r) override {
    r.field("w", _w);
    // The item option names the element around each entry, so two numbers become two num elements
    // inside nums.
    r.field("nums", _nums, {.item = "num"});
  }
};
class Doc : public Reflectable {
 public:
  bool _flag = false;
  int _count = 0;
  uint32_t _big = 0;
  float _f = 0;
  std::string _name;
  std::optional<std::string> _maybe;
  Fruit _fruit = Fruit::APPLE;
  Color _color;
  std::string _title;
  Inner _inner;
  std::vector<std::string> _words;
  // Three states have to stay apart here: absent, present but empty, and filled.
  std::optional<std::vector<float>> _extra;
  // Entries are owned through the base type, so each may be a Part, a BigPart or null.
  std::vector<std::unique_ptr<Part>> _parts;
  void reflect(Reflector& r) override {
    r.field("flag", _flag);
    // The element option moves this string from an attribute to a child element. It is listed
    // second on purpose of order: count and the later plain fields still land in the start tag,
    // ahead of it.
    r.field("title", _title, {.element = true});
    r.field("count", _count);
    r.field("big", _big);
    r.field("f", _f);
    r.field("name", _name);
    r.field("maybe", _maybe);
    r.field("fruit", _fruit);
    r.field("color", _color);
    r.field("Inner", _inner);
    r.field("words", _words, {.item = "word"});
    r.field("extra", _extra, {.item = "x"});
    r.field("parts", _parts, {.item = "part"});
  }
};
// A registered record without fields, used where a document holds a valid type that is not the one
// the caller wants.
class OtherDoc : public Reflectable {};
class Chain : public Reflectable {
 public:
  // A list of its own type, which lets a document nest as deep as its text goes.
  std::vector<Chain> _next;
  void reflect(Reflector& r) override { r.field("next", _next, {.item = "c"}); }
};

// Names longer than a machine word, alike but for one letter.
class LongNames : public Reflectable {
 public:
  int _a = 0, _b = 0, _c = 0;
  void reflect(Reflector& r) override {
    // The first two names have 15 letters and differ in the last one. The third repeats that last
    // letter, so a comparison that ignores length would take it for the second.
    r.field("componentIndexA", _a);
    r.field("componentIndexB", _b);
    r.field("componentIndexBB", _c);
  }
};

// The registered name is the text that stands in a type attribute. Inner needs no entry here,
// because it is held by value and its type is fixed by the field.
PLATFORM_REGISTER_TYPE(LongNames, "LongNames");
PLATFORM_REGISTER_TYPE(Part, "Part");
PLATFORM_REGISTER_TYPE(BigPart, "BigPart");
PLATFORM_REGISTER_TYPE(Doc, "Doc");
PLATFORM_REGISTER_TYPE(OtherDoc, "OtherDoc");
PLATFORM_REGISTER_TYPE(Chain, "Chain");

// Fills a Doc with values that are easy to lose: negative zero, empty strings, an empty list and a
// null entry. _maybe stays unset, so it must not appear in the text at all.
Doc Sample() {
  Doc d;
  d._flag = true;
  d._count = -42;
  d._big = 4000000000u;
  d._f = 0.1f;
  d._name = "";
  d._fruit = Fruit::PEAR;
  // The channel is made from byte 128, so it must be written as exactly 80 in hex.
  d._color = {1, 0, ByteToChannel(128), 1};
  d._title = "A & B";
  d._inner._w = -0.f;
  d._inner._nums = {1, 2};
  d._words = {"x<y", ""};
  // Present but empty, which is written as an empty extra element.
  d._extra = std::vector<float>{};
  d._parts.push_back(std::make_unique<Part>());
  auto big = std::make_unique<BigPart>();
  big->_index = 2;
  big->_label = "";
  d._parts.push_back(std::move(big));
  // A null entry keeps its place in the list and is written with xsi:nil.
  d._parts.push_back(nullptr);
  return d;
}

// The exact text of Sample. The plain Part has no type attribute because it is of the list's own
// type, while BigPart has to name itself.
const char* kSampleXml =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<Root xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
    "xsi:type=\"Doc\" flag=\"true\" count=\"-42\" big=\"4000000000\" f=\"0.1\" name=\"\" fruit=\"PEAR\" color=\"FF0080FF\">\n"
    "  <title>A &amp; B</title>\n"
    "  <Inner w=\"-0\">\n"
    "    <nums>\n"
    "      <num>1</num>\n"
    "      <num>2</num>\n"
    "    </nums>\n"
    "  </Inner>\n"
    "  <words>\n"
    "    <word>x&lt;y</word>\n"
    "    <word />\n"
    "  </words>\n"
    "  <extra />\n"
    "  <parts>\n"
    "    <part index=\"0\" />\n"
    "    <part xsi:type=\"BigPart\" index=\"2\" label=\"\" />\n"
    "    <part xsi:nil=\"true\" />\n"
    "  </parts>\n"
    "</Root>\n";

}  // namespace

TEST(XmlFloat, ShortestFormReadsBackToTheSameBits) {
  struct Case {
    float value;
    const char* text;
  } cases[] = {{0.1f, "0.1"},   {1e-7f, "1E-07"},       {123456.79f, "123456.79"}, {-0.f, "-0"}, {1.f, "1"},
               {100.f, "100"},  {1e20f, "1E+20"},       {0.0001f, "0.0001"},       {1e-5f, "1E-05"}, {0.00012f, "0.00012"},
               {3.4028235e38f, "3.4028235E+38"}, {INFINITY, "INF"}, {-INFINITY, "-INF"}};
  for (auto& c : cases) {
    // The cases pin where the form changes: 0.0001 is written plainly, while 1e-5 becomes 1E-05
    // with a sign and at least two exponent digits.
    EXPECT_EQ(FormatFloat(c.value), c.text);
    auto back = ParseFloat(c.text);
    ASSERT_TRUE(back) << c.text;
    // Bits are compared because -0 and 0 are equal as floats.
    EXPECT_EQ(std::bit_cast<uint32_t>(*back), std::bit_cast<uint32_t>(c.value)) << c.text;
  }
  // A sweep over bit patterns, subnormals included.
  for (uint32_t bits = 1; bits < 0x7f800000u; bits += 0x000f4243u) {
    // The sweep steps by 1000003 from the smallest subnormal up to the pattern of infinity, about
    // 2100 positive values.
    float f = std::bit_cast<float>(bits);
    auto back = ParseFloat(FormatFloat(f));
    ASSERT_TRUE(back);
    EXPECT_EQ(std::bit_cast<uint32_t>(*back), bits) << FormatFloat(f);
  }
  EXPECT_TRUE(std::isnan(*ParseFloat("NaN")));
  // Reading is wider than writing: blanks around the number, a small e and a leading plus are
  // accepted.
  EXPECT_EQ(*ParseFloat(" 1e-07 "), 1e-7f);
  EXPECT_EQ(*ParseFloat("+2.5"), 2.5f);
  // A decimal comma, a suffix and hex are refused, and so is 1e999, which is too large for a float
  // and must not become infinity.
  for (const char* bad : {"", "1,5", "abc", "1.0f", "--1", "1e999", "0x10"}) EXPECT_FALSE(ParseFloat(bad)) << bad;
}

// Every text the standard parser reads as a float must read to the same bits (and every text it
// refuses must be refused): the decimals of the files, long and short, and the points halfway
// between two floats, where a reader that rounds twice goes wrong.
TEST(XmlFloat, ReadsEveryDecimalAsTheStandardParserDoes) {
  // The whole text has to be used up, and a value out of range counts as refused. This parser
  // takes no leading plus or blanks, which ParseFloat does, so the texts below contain neither.
  auto standard = [](const std::string& s) -> std::optional<float> {
    float f = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), f, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
    return f;
  };
  // A failed ASSERT leaves only this lambda, so the loops go on with the next text.
  auto check = [&](const std::string& s) {
    auto want = standard(s);
    auto got = ParseFloat(s);
    ASSERT_EQ(got.has_value(), want.has_value()) << s;
    if (want) {
      ASSERT_EQ(std::bit_cast<uint32_t>(*got), std::bit_cast<uint32_t>(*want)) << s;
    }
  };
  // 16777217 lies halfway between the floats 16777216 and 16777218, and the tie goes to the even
  // one, 16777216. 9007199254740993 is one more than 2 to the power 53 and does not fit a double,
  // so going through a double rounds twice.
  for (const char* s : {"0", "-0", "0.0", "000.000", "00012.5", "1", "16777216", "16777217", "16777219", "33554435",
                        "9007199254740993", "0.1", "0.30000001", "123456.79", "3.4028235E+38", "3.4028236E+38",
                        "3.4028234663852886E+38", "1.17549435E-38", "1.1754942E-38", "1E-45", "1E-46", "1e5", "1E+022",
                        "1E22", "1E23", "1E-22", "1E-23", "12345678901234567", "123456789012345678", "0.000000000000000000001",
                        "4.5E-1", "8.589973e9", "1.00000005960464477539", "0.500000029802322387695"})
    check(s);
  // The seed is fixed, so every run tries the same texts and a failure can be repeated.
  std::mt19937_64 rng(7);
  char buf[64];
  for (int i = 0; i < 200000; ++i) {
    // The shortest text of a float, and the exact midpoints to its neighbours (with a double's
    // last place either side), as 17 significant digits.
    float f = std::bit_cast<float>(static_cast<uint32_t>(rng()) & 0x7fffffffu);
    // Infinity and NaN have no midpoint to a neighbour. The sign bit was masked off above, so f is
    // not negative here.
    if (!std::isfinite(f)) continue;
    check(FormatFloat(f));
    float up = std::nextafter(f, INFINITY);
    // The midpoint of two neighbouring floats needs one bit more than a float has, so a double
    // holds it exactly.
    double mid = (static_cast<double>(f) + static_cast<double>(up)) / 2;
    for (double d : {mid, std::nextafter(mid, 0.0), std::nextafter(mid, 1e300)}) {
      // 17 significant digits are enough to tell any two doubles apart. The 9 digits used next do
      // the same for floats.
      std::snprintf(buf, sizeof buf, "%.17g", d);
      check(buf);
      std::snprintf(buf, sizeof buf, "%.9g", d);
      check(buf);
    }
    // Decimals of every length with the point anywhere, and integers.
    uint64_t digits = rng() % 100000000000000000ull;
    int point = static_cast<int>(rng() % 20);
    // The shift drops up to 39 low bits, which gives short numbers as well as ones of 17 digits.
    std::string s = std::to_string(digits >> (rng() % 40));
    // The point is counted from the right: 12345 with point 2 becomes 123.45, and with point 0 it
    // gets a trailing point.
    if (point < static_cast<int>(s.size())) s.insert(s.size() - static_cast<size_t>(point), ".");
    if (s.front() == '.') s.insert(0, "0");
    if (rng() % 2) s.insert(0, "-");
    // About a quarter of the texts get an exponent, from -45 to 44.
    if (rng() % 4 == 0) s += "E" + std::to_string(static_cast<int>(rng() % 90) - 45);
    check(s);
  }
}

TEST(XmlColor, ChannelsRoundHalfToEvenAndClamp) {
  // 0.5 times 255 is 127.5, halfway between two bytes, and goes to the even 128, which is 80 in
  // hex.
  EXPECT_EQ(ColorToHex({1, 0, 0.5f, 1}), "FF0080FF");
  // Values outside 0 to 1 go to the nearer end, and NaN gives 0.
  EXPECT_EQ(ColorToHex({-1, 2, NAN, 0}), "00FF0000");
  EXPECT_EQ(ColorToHex({0.2f, 0.4f, 0.6f, 0.8f}), "336699CC");
  for (int b = 0; b < 256; ++b) EXPECT_EQ(ChannelToByte(ByteToChannel(static_cast<uint8_t>(b))), b);
}

TEST(XmlColor, SavedRuleIgnoresOneLeadingMark) {
  struct Case {
    const char* text;
    std::optional<std::string> hex;  // written back, or nullopt when unreadable
  } cases[] = {{"FF000080", "FF000080"}, {"#ff000080", "FF000080"}, {"0xFF000080", "FF000080"},
               {"FF0000", "FF0000FF"},   {"FF00001", "FF0000FF"},   {"FF0000AABB", "FF0000FF"},
               {"FF00", std::nullopt},   {"GG0000", std::nullopt},  {"FF0000GG", std::nullopt},
               {"#0xFF0000", std::nullopt}, {"", std::nullopt}};
  for (auto& c : cases) {
    // Alpha is read only when exactly eight digits remain after the mark. With six, seven or ten,
    // the first six count and alpha is FF. In "#0xFF0000" only the # goes, and the x that stays
    // makes it unreadable.
    auto col = ParseSavedColor(c.text);
    ASSERT_EQ(col.has_value(), c.hex.has_value()) << c.text;
    if (col) {
      EXPECT_EQ(ColorToHex(*col), *c.hex) << c.text;
    }
  }
  // The other rule strips every mark, anywhere.
  ASSERT_TRUE(ParseColorRemovingMarks("#0xFF0000"));
  EXPECT_EQ(ColorToHex(*ParseColorRemovingMarks("#0xFF0000")), "FF0000FF");
  EXPECT_EQ(ColorToHex(*ParseColorRemovingMarks("FF#00#0080")), "FF000080");
}

TEST(XmlRecords, WritesTheExactLayout) {
  Doc d = Sample();
  EXPECT_EQ(WriteDocument(d, "Root", "Base"), kSampleXml);
}

TEST(XmlRecords, RoundTripKeepsEveryField) {
  Doc d = Sample();
  auto r = ReadDocumentAs<Doc>(WriteDocument(d, "Root", "Base"), "Root", "Base");
  // A failed read converts to false and carries its message in error.
  ASSERT_TRUE(r) << r.error;
  std::string where;
  EXPECT_TRUE(RecordsEqual(d, *r.record, &where)) << where;
  auto& back = static_cast<Doc&>(*r.record);
  // An absent optional and an empty one must come back as what they were, not as each other.
  EXPECT_FALSE(back._maybe.has_value());
  ASSERT_TRUE(back._extra.has_value());
  EXPECT_TRUE(back._extra->empty());
  EXPECT_EQ(back._parts[2], nullptr);
  // Writing what was read gives the same text again, so saving a loaded file does not alter it.
  EXPECT_EQ(WriteDocument(*r.record, "Root", "Base"), kSampleXml);

  // A changed field is noticed, and named.
  back._inner._w = 0.f;
  // Only the sign of zero differs, so the comparison must look past ordinary float equality.
  EXPECT_FALSE(RecordsEqual(d, back, &where));
  EXPECT_EQ(where, "Inner.w differs");
}

TEST(XmlRecords, StringsSurviveEscaping) {
  Doc d;
  d._name = "quote\" amp& lt< gt> apos' tab\t nl\n cr\r \x01 ünï 字";
  d._title = "  spaced\n  text  ";
  // An entry of blanks alone must not be dropped as if it were indentation.
  d._words = {"  ", "a\nb"};
  auto r = ReadDocumentAs<Doc>(WriteDocument(d, "Root", "Doc"), "Root", "Doc");
  ASSERT_TRUE(r) << r.error;
  auto& back = static_cast<Doc&>(*r.record);
  EXPECT_EQ(back._name, d._name);
  EXPECT_EQ(back._title, d._title);
  EXPECT_EQ(back._words, d._words);
}

TEST(XmlRecords, ReadsAnyOrderDeclarationBomAndUnknownNames) {
  std::string text =
      "\xEF\xBB\xBF<?xml version=\"1.0\"?><Root xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "color=\"#00FF00\" i:type=\"Doc\" surprise=\"1\" count=\"7\">"
      "<parts><part i:type=\"BigPart\" label=\"L\" index=\"5\"/><junk/></parts>"
      "<unknownList/><words><word>b</word></words><title>T</title></Root>";
  ReadOptions opts;
  // Asking for warnings also selects the tree reader.
  opts.collectWarnings = true;
  auto r = ReadDocumentAs<Doc>(text, "Root", "Base", opts);
  ASSERT_TRUE(r) << r.error;
  auto& d = static_cast<Doc&>(*r.record);
  EXPECT_EQ(d._count, 7);
  // The color stands before the type attribute, so the type has to be found before the fields are
  // filled. Six digits give full alpha.
  EXPECT_EQ(d._color, (Color{0, 1, 0, 1}));
  EXPECT_EQ(d._title, "T");
  EXPECT_EQ(d._words, std::vector<std::string>{"b"});
  // The unknown junk element adds no entry to the list.
  ASSERT_EQ(d._parts.size(), 1u);
  auto* big = dynamic_cast<BigPart*>(d._parts[0].get());
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(big->_index, 5);
  EXPECT_EQ(big->_label, "L");
  // Missing values keep their defaults; absent optionals stay absent.
  EXPECT_FALSE(d._flag);
  EXPECT_FALSE(d._maybe);
  EXPECT_FALSE(d._extra);
  // Exactly three, so the namespace declaration and the type attribute are not reported as
  // unknown.
  ASSERT_EQ(r.warnings.size(), 3u);
  for (const char* name : {"'Root/parts': unknown element 'junk'", "'Root': unknown attribute 'surprise'",
                           "'Root': unknown element 'unknownList'"}) {
    bool found = false;
    for (auto& w : r.warnings) found |= w.find(name) != std::string::npos;
    EXPECT_TRUE(found) << name;
  }
}

TEST(XmlRecords, EachFaultGivesOneMessageWithItsPlace) {
  // The start tag is left open, so that each case can add attributes or children and close it.
  const std::string head = "<Root xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:type=\"Doc\"";
  struct Case {
    std::string text;
    std::string expected;  // fragment of the error
  } cases[] = {
      {"", "empty"},
      {"\xEF\xBB\xBF  \n", "empty"},
      {head + " count=\"1\"><parts><part index=\"1\"", "line 1"},
      {"not xml at all", "No document element"},
      {"<Other/>", "root element is 'Other'"},
      {"<Root xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:type=\"Nope\"/>", "'Nope' is not a known record type"},
      {head + " count=\"1.5\"/>", "element 'Root', attribute 'count': '1.5' is not a 32-bit integer"},
      {head + " count=\"99999999999\"/>", "attribute 'count'"},
      {head + " big=\"-1\"/>", "attribute 'big': '-1' is not an unsigned"},
      {head + " f=\"1,5\"/>", "attribute 'f': '1,5' is not a number"},
      {head + " flag=\"yes\"/>", "attribute 'flag': 'yes' is not true or false"},
      {head + " fruit=\"BANANA\"/>", "'BANANA' is not a member of"},
      {head + " fruit=\"3\"/>", "'3' must be written by name: PEAR"},
      {head + ">" + [] {
         // These elements are never closed, so the text is already malformed, and the fault is
         // reported by line instead of by element path.
         std::string deep;
         for (int i = 0; i < 100000; ++i) deep += "<Inner>";
         return deep;
       }() + "</Root>", "line 1"},
      {head + " color=\"red\"/>", "attribute 'color'"},
      {head + "><Inner w=\"x\"/></Root>", "element 'Root/Inner', attribute 'w'"},
      {head + "><Inner><nums><num>1</num><num>z</num></nums></Inner></Root>", "element 'Root/Inner/nums/num[1]'"},
      {head + "><parts><part/><part xsi:type=\"Doc\"/></parts></Root>", "element 'Root/parts/part[1]', attribute 'xsi:type': 'Doc' is not a known kind of Part"},
  };
  for (auto& c : cases) {
    auto r = ReadDocument(c.text, "Root", "Base");
    EXPECT_FALSE(r) << c.text;
    // Only a fragment is compared. Places in lists count from 0, so num[1] is the second entry.
    EXPECT_NE(r.error.find(c.expected), std::string::npos) << c.text << "\n  error: " << r.error;
  }
  // The wrong record type for what the caller wants.
  auto r = ReadDocumentAs<Doc>("<Root xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:type=\"OtherDoc\"/>", "Root", "Base");
  // The type is known and the document reads well by itself. The fault comes from asking for a
  // Doc.
  EXPECT_FALSE(r);
  EXPECT_NE(r.error.find("'OtherDoc' is not a Doc"), std::string::npos) << r.error;
}

TEST(XmlRecords, DeepNestingIsRefusedNotRecursed) {
  // Children of children: a list entry holds another record of the same shape.
  std::string text = "<Root xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:type=\"Chain\">";
  // The text is well formed, so depth is the only reason to refuse it. Each level adds two
  // elements, and a reader that recursed through all 50000 could run out of stack.
  for (int i = 0; i < 50000; ++i) text += "<next><c>";
  for (int i = 0; i < 50000; ++i) text += "</c></next>";
  text += "</Root>";
  auto r = ReadDocument(text, "Root", "Chain");
  EXPECT_FALSE(r);
  EXPECT_NE(r.error.find("nest more than"), std::string::npos) << r.error.substr(0, 200);
}

TEST(XmlRecords, EnumValueWithoutMemberKeepsItsNumber) {
  Doc d;
  // 1 lies between APPLE and PEAR and has no name, so the number itself is written and accepted on
  // reading. A number that has a name, such as 3, is refused.
  d._fruit = static_cast<Fruit>(1);
  std::string text = WriteDocument(d, "Root", "Doc");
  EXPECT_NE(text.find("fruit=\"1\""), std::string::npos);
  auto r = ReadDocumentAs<Doc>(text, "Root", "Doc");
  ASSERT_TRUE(r) << r.error;
  EXPECT_EQ(static_cast<int>(static_cast<Doc&>(*r.record)._fruit), 1);
}

TEST(XmlRecords, CloneIsDeep) {
  Doc d = Sample();
  auto c = CloneAs(d);
  ASSERT_TRUE(c);
  EXPECT_TRUE(RecordsEqual(d, *c));
  // Equal content in separate objects: the copy owns its own parts.
  EXPECT_NE(c->_parts[1].get(), d._parts[1].get());
  // The cast relies on the copy having kept the derived kind of the entry. After the change only
  // the copy differs, which the last check sees.
  static_cast<BigPart&>(*c->_parts[1])._label = "changed";
  EXPECT_FALSE(RecordsEqual(d, *c));
}

TEST(XmlRecords, EverySpecialCharacterHasItsOneEscape) {
  Doc d;
  d._name = "q\" a& l< g> p' t\t n\n r\r \x01\x1F\x7F \xC3\xBC";
  // The same string goes into an attribute and into an element, because the two escape tabs, line
  // feeds and quotes differently.
  d._title = d._name;
  std::string text = WriteDocument(d, "Root", "Doc");
  // The apostrophe, the byte 7F and the UTF-8 letter are written as they are, while the control
  // characters below a blank become references.
  EXPECT_NE(text.find(" name=\"q&quot; a&amp; l&lt; g&gt; p' t&#x9; n&#xA; r&#xD; &#x1;&#x1F;\x7F \xC3\xBC\""),
            std::string::npos)
      << text;
  // Text keeps quotes, tabs and line ends; a carriage return would not survive line-end reading.
  EXPECT_NE(text.find("<title>q\" a&amp; l&lt; g&gt; p' t\t n\n r&#xD; &#x1;&#x1F;\x7F \xC3\xBC</title>"),
            std::string::npos)
      << text;
}

// Reading with warnings goes through the library's tree; reading without them takes the direct
// reader when it can. Both must give the same records, or the same error, for any text.
TEST(XmlRecords, DirectAndTreeReadingAgree) {
  const std::string head = "<Root xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:type=\"Doc\"";
  std::string sample = kSampleXml;
  // Gives every line the two-character ending. XML reading turns it back into a single line feed,
  // so both readers must see the same values.
  auto crlf = [](std::string s) {
    std::string out;
    for (char c : s) {
      if (c == '\n') out += '\r';
      out += c;
    }
    return out;
  };
  // Records nested to either side of the depth limit, the innermost one empty.
  auto chain = [](int pairs) {
    std::string t = "<Root xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:type=\"Chain\">";
    for (int i = 0; i < pairs; ++i) t += "<next><c>";
    t += "<next><c/></next>";
    for (int i = 0; i < pairs; ++i) t += "</c></next>";
    return t + "</Root>";
  };
  // No expected results are listed, because the readers are only held to each other. Texts that
  // fail belong here as much as texts that load.
  const std::string cases[] = {
      sample,
      chain(126),
      chain(127),
      "\xEF\xBB\xBF" + sample,
      crlf(sample),
      // Order, absence, unknown names, other quotes and spacing, another prefix.
      "<Root xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\" i:type='Doc' name = 'n' count=\"2\" odd=\"1\">"
      "<junk><title>no</title></junk><words ><word>a</word><other/><word/></words ><title>T</title></Root >",
      // Entities, character references, and an entity the library keeps as it stands.
      head + " name=\"&amp;&lt;&gt;&quot;&apos;&#65;&#x42;&#x10348;\" maybe=\"AT&amp;T\"><title>&#x9;x&#xD;&amp;</title></Root>",
      head + " name=\"&#xA;&#xD;&#x9;\" maybe=\"a&#10;b\"/>",
      head + " name=\"AT&T\"/>",
      head + " name=\"&nbsp;\"/>",
      // Whitespace inside attribute values and text.
      head + " name=\"a\tb\nc\"><title>  </title><words><word> w </word></words></Root>",
      // Comments, CDATA, a doctype and processing instructions.
      "<?xml version=\"1.0\"?><!DOCTYPE Root><!-- c -->" + head + "><!-- c --><title><![CDATA[a<b]]></title><?pi x?></Root>",
      // Repeated attributes and children: the first one counts.
      head + " count=\"1\" count=\"2\"><title>A</title><title>B</title><words/><words><word>w</word></words></Root>",
      // Lists and owned records.
      head + "><parts><part xsi:nil=\"true\" index=\"3\"/><part xsi:type=\"BigPart\" label=\"\"/><part>text</part></parts>"
             "<extra><x>1.5</x><x> 2 </x></extra><Inner><nums/></Inner></Root>",
      // Mixed content in a plain value, another encoding, a declaration mid-way.
      head + "><title>a<b/>c</title></Root>",
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + head + " name=\"\xE9\"/>",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + head + " name=\"\xC3\xA9\"/>",
      // Names that differ from a field's in one letter, anywhere, are not that field.
      head + " namE=\"x\" fruiT=\"PEAR\" Count=\"3\" f=\"2\"/>",
      "<Root xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:type=\"LongNames\" componentIndexC=\"1\" "
      "componentIndexBB=\"2\" componentIndexA=\"3\" domponentIndexB=\"4\" componentIndexB=\"5\"/>",
      // Faults.
      head + "><title>x</titel></Root>",
      head + "><parts><part index=\"1\"></parts></Root>",
      sample.substr(0, sample.size() / 2),
      head + " count=\"x\"/>",
      head + "><parts><part xsi:type=\"Nope\"/></parts></Root>",
      head + " f=\"1\" g=\"2\"h=\"3\"/>",
      head + "/>trailing",
      head + "/><!-- after -->",
      "<Root xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:type=\"Part\" index=\"4\"/>",
  };
  ReadOptions tree;
  tree.collectWarnings = true;
  for (const std::string& text : cases) {
    auto direct = ReadDocument(text, "Root", "Base");
    auto viaTree = ReadDocument(text, "Root", "Base", tree);
    // Agreement on success comes first, since the steps below need either two errors or two
    // records.
    ASSERT_EQ(static_cast<bool>(direct), static_cast<bool>(viaTree)) << text << "\n" << direct.error << viaTree.error;
    if (!direct) {
      // The message must match word for word, so a user sees the same fault whichever path was
      // taken.
      EXPECT_EQ(direct.error, viaTree.error) << text;
      continue;
    }
    std::string where;
    EXPECT_TRUE(RecordsEqual(*direct.record, *viaTree.record, &where)) << text << "\n" << where;
    // Comparing the written text as well checks the two results through the writer, apart from
    // RecordsEqual.
    EXPECT_EQ(WriteDocument(*direct.record, "Root", "Base"), WriteDocument(*viaTree.record, "Root", "Base")) << text;
  }
}
