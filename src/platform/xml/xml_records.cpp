#include "platform/xml/xml_records.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <pugixml.hpp>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/xml/hex_color.h"

namespace platform::xml {

// ---- numbers --------------------------------------------------------------------------------

namespace {

// Room for any text FloatChars makes (at most 16 bytes: "-" and 15 digits).
constexpr size_t kFloatChars = 32;

// Writes the shortest text of `f` that reads back to it into `out`; returns its end.
char* FloatChars(char* out, float f) {
  if (std::isnan(f)) return std::copy_n("NaN", 3, out);
  if (std::isinf(f)) return f > 0 ? std::copy_n("INF", 3, out) : std::copy_n("-INF", 4, out);
  char buf[kFloatChars];
  auto res = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::scientific);
  const char* s = buf;
  const char* end = res.ptr;
  if (*s == '-') {
    *out++ = '-';
    ++s;
  }
  // "d.ddddde±XX": the digits without the point, then the exponent.
  char digits[12];
  size_t n = 0;
  const char* e = s;
  for (; *e != 'e'; ++e)
    if (*e != '.') digits[n++] = *e;
  int exp = 0;
  std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), end, exp);
  if (exp > -5 && exp < 15) {
    if (exp >= 0) {
      size_t intLen = static_cast<size_t>(exp) + 1;
      if (n <= intLen) {
        out = std::copy_n(digits, n, out);
        out = std::fill_n(out, intLen - n, '0');
      } else {
        out = std::copy_n(digits, intLen, out);
        *out++ = '.';
        out = std::copy_n(digits + intLen, n - intLen, out);
      }
    } else {
      *out++ = '0';
      *out++ = '.';
      out = std::fill_n(out, static_cast<size_t>(-exp - 1), '0');
      out = std::copy_n(digits, n, out);
    }
  } else {
    *out++ = digits[0];
    if (n > 1) {
      *out++ = '.';
      out = std::copy_n(digits + 1, n - 1, out);
    }
    *out++ = 'E';
    *out++ = exp < 0 ? '-' : '+';
    int a = exp < 0 ? -exp : exp;
    if (a < 10) *out++ = '0';
    out = std::to_chars(out, out + 4, a).ptr;
  }
  return out;
}


}  // namespace

std::string FormatFloat(float f) {
  char buf[kFloatChars];
  return std::string(buf, FloatChars(buf, f));
}

namespace {

std::string_view Trim(std::string_view s) {
  auto ws = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!s.empty() && ws(s.front())) s.remove_prefix(1);
  while (!s.empty() && ws(s.back())) s.remove_suffix(1);
  return s;
}

bool IsDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

template <class N>
std::optional<N> ParseInteger(std::string_view text) {
  // Up to nine digits, as writers write them (a minus sign only for signed fields), cannot
  // overflow and are summed in place.
  {
    const char* p = text.data();
    const char* end = p + text.size();
    bool negative = false;
    if constexpr (std::is_signed_v<N>) {
      if (p != end && *p == '-') {
        negative = true;
        ++p;
      }
    }
    if (p != end && end - p <= 9) {
      uint32_t v = 0;
      for (; p != end && IsDigit(*p); ++p) v = v * 10 + static_cast<uint32_t>(*p - '0');
      if (p == end) return negative ? static_cast<N>(-static_cast<int64_t>(v)) : static_cast<N>(v);
    }
  }
  // Plain digits, as writers write them, need neither trimming nor sign rules.
  if (!text.empty() && text[0] >= '0' && text[0] <= '9') {
    N v{};
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec == std::errc() && r.ptr == text.data() + text.size()) return v;
  }
  std::string_view s = Trim(text);
  if (s.starts_with('+')) s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  N v{};
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

}  // namespace

namespace {

// Exact powers of ten as doubles (10^22 is the largest one a double holds exactly).
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The decimals writers write ("-12.5", "0.00012", "1E-07"): digits m and a power of ten k with
// m < 2^53 and |k| <= 22 are both exact doubles, so m * 10^k (or m / 10^-k) is one correctly
// rounded double operation. Rounding that double to float again is exact unless the double lands
// on a point halfway between two floats (it cannot pass over one, as such points are doubles
// themselves); those, numbers outside the normal float range and any other form are left to the
// full parser (false).
bool ParsePlainDecimal(const char* p, const char* end, float& out) {
  bool negative = false;
  if (p != end && *p == '-') {
    negative = true;
    ++p;
  }
  // Nineteen digits, leading zeros included, cannot overflow m; more are left to the full parser.
  uint64_t m = 0;
  int scale = 0;  // the value is m * 10^scale
  const char* digits = p;
  for (; p != end && IsDigit(*p); ++p) m = m * 10 + static_cast<uint64_t>(*p - '0');
  ptrdiff_t count = p - digits;
  if (count == 0) return false;
  if (p != end && *p == '.') {
    const char* frac = ++p;
    for (; p != end && IsDigit(*p); ++p) m = m * 10 + static_cast<uint64_t>(*p - '0');
    if (p == frac) return false;
    scale = -static_cast<int>(p - frac);
    count += p - frac;
  }
  if (count > 19) return false;
  if (p != end && (*p == 'E' || *p == 'e')) {
    ++p;
    bool down = false;
    if (p != end && (*p == '+' || *p == '-')) down = *p++ == '-';
    const char* exp = p;
    int e = 0;
    for (; p != end && IsDigit(*p); ++p) {
      if (p - exp >= 3) return false;
      e = e * 10 + (*p - '0');
    }
    if (p == exp) return false;
    scale += down ? -e : e;
  }
  if (p != end) return false;
  if (m == 0) {
    out = negative ? -0.0f : 0.0f;
    return true;
  }
  if (m > (uint64_t{1} << 53) || scale < -22 || scale > 22) return false;
  double d = static_cast<double>(m);
  d = scale < 0 ? d / kPowersOfTen[-scale] : d * kPowersOfTen[scale];
  if (!(d >= static_cast<double>(std::numeric_limits<float>::min()) && d <= static_cast<double>(std::numeric_limits<float>::max())))
    return false;
  // The 29 bits a float drops: exactly one half of its last place is a tie to decide exactly.
  constexpr uint64_t kDropped = (uint64_t{1} << 29) - 1;
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);  // (the browser build's library has no std::bit_cast)
  if ((bits & kDropped) == (uint64_t{1} << 28)) return false;
  float f = static_cast<float>(d);
  out = negative ? -f : f;
  return true;
}

}  // namespace

std::optional<float> ParseFloat(std::string_view text) {
  if (float f; ParsePlainDecimal(text.data(), text.data() + text.size(), f)) return f;
  // What writers write ("12.5", "-0", "1E-07") goes straight to the number parser; anything
  // else (spaces, a sign, the names of infinities) takes the full rules below.
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (!text.empty() && (digit(text[0]) || (text[0] == '-' && text.size() > 1 && digit(text[1])))) {
    float f = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), f, std::chars_format::general);
    if (r.ec == std::errc() && r.ptr == text.data() + text.size()) return f;
  }
  std::string_view s = Trim(text);
  if (s == "INF" || s == "+INF" || s == "Infinity") return std::numeric_limits<float>::infinity();
  if (s == "-INF" || s == "-Infinity") return -std::numeric_limits<float>::infinity();
  if (s == "NaN") return std::numeric_limits<float>::quiet_NaN();
  if (s.starts_with('+')) s.remove_prefix(1);
  if (s.empty() || s.front() == '+' || s.front() == 'i' || s.front() == 'n' || s.front() == 'I' || s.front() == 'N')
    return std::nullopt;
  float f = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), f, std::chars_format::general);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return f;
}

namespace {

// ---- shared helpers -------------------------------------------------------------------------

bool IsPlain(ValueKind k) {
  switch (k) {
    case ValueKind::Bool:
    case ValueKind::Int:
    case ValueKind::UInt:
    case ValueKind::Float:
    case ValueKind::String:
    case ValueKind::Enum:
    case ValueKind::Color:
      return true;
    default:
      return false;
  }
}

// Written as an attribute of its record (as opposed to a child element).
bool IsAttribute(const ValueRef& v) {
  if (v.options.element) return false;
  if (v.type->kind == ValueKind::Optional) return IsPlain(v.type->element->kind);
  return IsPlain(v.type->kind);
}

// `name` equals the NUL-terminated `text`, without measuring `text` first.
bool NameIs(std::string_view name, const char* text) {
  // Stops at text's NUL: names hold none, so a shorter text mismatches there.
  for (size_t i = 0; i < name.size(); ++i)
    if (text[i] != name[i]) return false;
  return text[name.size()] == '\0';
}

std::string_view ItemName(const ValueRef& list) {
  return list.options.item.empty() ? std::string_view(list.type->element->name) : list.options.item;
}

// Something with fields: an owned or root record, or a record held by value.
struct Target {
  Reflectable* record = nullptr;
  void* ptr = nullptr;
  const TypeDesc* type = nullptr;
  void Reflect(Reflector& r) const {
    if (record) record->reflect(r);
    else type->reflectStruct(ptr, r);
  }
  char* base() const { return record ? reinterpret_cast<char*>(record) : static_cast<char*>(ptr); }
};

// The fields of one record type, learnt once from its reflect() and then walked without it: a
// record type lists the same fields, at the same places, for every instance.
struct Slot {
  std::string name;
  std::string item;  // FieldOptions::item
  std::string padded;  // the name and eight NULs, so that it can be compared a word at a time
  ptrdiff_t offset;  // from the record's address
  const TypeDesc* type;
  bool element;      // declared {.element = true}
  bool attribute;
  ValueRef At(char* base) const { return ValueRef{base + offset, type, FieldOptions{item, element}}; }
};

struct Layout {
  std::vector<Slot> slots;  // in field order
  std::string_view typeName;  // the registered name of an owned record's type ("" for a struct)
  std::vector<uint8_t> attributes;  // the indexes of the attribute slots, in field order
  // The direct reader handles the type: at most 64 fields, no two fields of one name and form.
  bool direct = true;
  // The size of the last document of this root type written on this thread: the next one is
  // about as long, so its text is reserved at once rather than grown and copied.
  mutable size_t lastDocumentSize = 0;
};

struct LayoutCollector : Reflector {
  char* base;
  std::vector<Slot>& slots;
  LayoutCollector(char* b, std::vector<Slot>& s) : base(b), slots(s) {}
  void Visit(std::string_view name, ValueRef v) override {
    slots.push_back(Slot{std::string(name), std::string(v.options.item), std::string(name) + std::string(8, '\0'),
                         static_cast<char*>(v.ptr) - base, v.type, v.options.element, IsAttribute(v)});
  }
};

// Records are read and written on any thread, so each keeps its own table of the types it met.
const Layout& LayoutOf(const Target& t) {
  thread_local std::unordered_map<const void*, std::unique_ptr<Layout>> layouts;
  // A few types make up most records: the last one met at each of a few places is kept at hand.
  struct Recent {
    const void* key = nullptr;
    const Layout* layout = nullptr;
  };
  thread_local Recent recent[16];
  const void* key = t.record ? static_cast<const void*>(&typeid(*t.record)) : static_cast<const void*>(t.type);
  Recent& r = recent[(reinterpret_cast<uintptr_t>(key) >> 4) & 15];
  if (r.key == key) return *r.layout;
  auto& slot = layouts[key];
  if (!slot) {
    slot = std::make_unique<Layout>();
    LayoutCollector c(t.base(), slot->slots);
    t.Reflect(c);
    if (t.record) slot->typeName = t.record->TypeName();
    auto& slots = slot->slots;
    slot->direct = slots.size() <= 64;
    for (size_t i = 0; i < slots.size(); ++i)
      for (size_t j = i + 1; j < slots.size(); ++j)
        if (slots[i].attribute == slots[j].attribute && slots[i].name == slots[j].name) slot->direct = false;
    if (slot->direct)
      for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].attribute) slot->attributes.push_back(static_cast<uint8_t>(i));
  }
  r = Recent{key, slot.get()};
  return *slot;
}

// ---- writing --------------------------------------------------------------------------------

// What each byte becomes in a file: 0 when it stands as it is, otherwise an index into kEscapes.
struct EscapeTable {
  uint8_t attr[256] = {};
  uint8_t text[256] = {};
  constexpr EscapeTable() {
    for (int c = 0; c < 0x20; ++c) attr[c] = text[c] = 1;  // "&#xN;"
    attr['\t'] = 2;
    attr['\n'] = 3;
    text['\t'] = text['\n'] = 0;
    attr['\r'] = text['\r'] = 4;
    attr['&'] = text['&'] = 5;
    attr['<'] = text['<'] = 6;
    attr['>'] = text['>'] = 7;
    attr['"'] = 8;
  }
};
constexpr EscapeTable kEscapeTable;
constexpr std::string_view kEscapes[] = {"", "", "&#x9;", "&#xA;", "&#xD;", "&amp;", "&lt;", "&gt;", "&quot;"};

// A document's text as it is written: a buffer filled through a cursor, because std::string's
// append measures, checks and grows on every call, which for the many short pieces of a
// document costs more than the copying itself.
class TextOut {
 public:
  explicit TextOut(size_t reserve) {
    buf_.resize(std::max<size_t>(reserve, 256));
    data_ = buf_.data();
    cap_ = buf_.size();
  }

  TextOut& operator+=(std::string_view s) {
    std::memcpy(Room(s.size()), s.data(), s.size());
    len_ += s.size();
    return *this;
  }
  // Literals: the length is known, so the copy is inlined.
  template <size_t N>
  TextOut& operator+=(const char (&s)[N]) {
    std::memcpy(Room(N - 1), s, N - 1);
    len_ += N - 1;
    return *this;
  }
  TextOut& operator+=(char c) {
    *Room(1) = c;
    ++len_;
    return *this;
  }
  void append(const char* begin, const char* end) { *this += std::string_view(begin, static_cast<size_t>(end - begin)); }
  void append(size_t n, char c) {
    std::memset(Room(n), c, n);
    len_ += n;
  }
  void Float(float f) { len_ = static_cast<size_t>(FloatChars(Room(kFloatChars), f) - data_); }

  size_t size() const { return len_; }
  void resize(size_t shorter) { len_ = shorter; }  // only ever cuts back
  std::string Take() {
    buf_.resize(len_);
    return std::move(buf_);
  }

 private:
  // Where the next `n` bytes go.
  char* Room(size_t n) {
    if (cap_ - len_ < n) [[unlikely]]
      Grow(n);
    return data_ + len_;
  }
  [[gnu::noinline]] void Grow(size_t n) {
    buf_.resize(std::max(buf_.size() * 2, len_ + n));
    data_ = buf_.data();
    cap_ = buf_.size();
  }
  std::string buf_;
  char* data_ = nullptr;
  size_t cap_ = 0;
  size_t len_ = 0;
};

class Writer {
 public:
  explicit Writer(TextOut& out) : out_(out) {}

  void Document(const Reflectable& rec, std::string_view root, std::string_view declaredType) {
    out_ += "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<";
    out_ += root;
    out_ += " xmlns:xsi=\"";
    out_ += kXsiNamespace;
    out_ += "\" xmlns:xsd=\"";
    out_ += kXsdNamespace;
    out_ += '"';
    Target t{const_cast<Reflectable*>(&rec)};
    const Layout& layout = LayoutOf(t);
    if (!layout.typeName.empty() && layout.typeName != declaredType) RawAttr("xsi:type", layout.typeName);
    Body(t, layout, root, 0);
  }

 private:
  void Indent(int depth) { out_.append(static_cast<size_t>(depth) * 2, ' '); }

  // Appends the longest runs that need no escaping whole.
  void Escaped(std::string_view s, bool attr) {
    const uint8_t* table = attr ? kEscapeTable.attr : kEscapeTable.text;
    const char* p = s.data();
    const char* end = p + s.size();
    while (p < end) {
      const char* run = p;
      while (p < end && table[static_cast<unsigned char>(*p)] == 0) ++p;
      out_.append(run, p);
      if (p == end) break;
      unsigned char c = static_cast<unsigned char>(*p++);
      if (uint8_t e = table[c]; e != 1) {
        out_ += kEscapes[e];
      } else {
        const char hex[] = "0123456789ABCDEF";
        char buf[6] = {'&', '#', 'x', hex[c >> 4], hex[c & 15], ';'};
        if (c < 16) {
          buf[3] = hex[c];
          buf[4] = ';';
          out_.append(buf, buf + 5);
        } else {
          out_.append(buf, buf + 6);
        }
      }
    }
  }

  void RawAttr(std::string_view name, std::string_view value) {
    out_ += ' ';
    out_ += name;
    out_ += "=\"";
    Escaped(value, true);
    out_ += '"';
  }

  void FloatAttr(std::string_view name, float f) {
    out_ += ' ';
    out_ += name;
    out_ += "=\"";
    out_.Float(f);
    out_ += '"';
  }

  void PlainText(const void* p, const TypeDesc* t) {
    char buf[32];
    switch (t->kind) {
      case ValueKind::Bool: out_ += *static_cast<const bool*>(p) ? "true" : "false"; break;
      case ValueKind::Int: {
        auto r = std::to_chars(buf, buf + sizeof buf, *static_cast<const int*>(p));
        out_.append(buf, r.ptr);
        break;
      }
      case ValueKind::UInt: {
        auto r = std::to_chars(buf, buf + sizeof buf, *static_cast<const uint32_t*>(p));
        out_.append(buf, r.ptr);
        break;
      }
      case ValueKind::Float: out_.Float(*static_cast<const float*>(p)); break;
      case ValueKind::String: break;  // escaped by the caller
      case ValueKind::Enum: {
        int64_t v = t->enumGet(p);
        // A value without a member (only a missing attribute makes one) keeps its number.
        if (auto* n = t->enumTable->NameOf(v)) {
          out_ += *n;
        } else {
          auto r = std::to_chars(buf, buf + sizeof buf, v);
          out_.append(buf, r.ptr);
        }
        break;
      }
      case ValueKind::Color: out_ += ColorToHex(*static_cast<const Color*>(p)); break;
      default: break;
    }
  }

  void Attribute(const Slot& s, char* base) {
    void* p = base + s.offset;
    const TypeDesc* t = s.type;
    if (t->kind == ValueKind::Optional) {
      p = t->optGet(p);
      if (!p) return;
      t = t->element;
    }
    out_ += ' ';
    out_ += s.name;
    out_ += "=\"";
    if (t->kind == ValueKind::String) Escaped(*static_cast<const std::string*>(p), true);
    else PlainText(p, t);
    out_ += '"';
  }

  // Attributes, then children; an element with no children is closed at once.
  void Body(const Target& t, const Layout& layout, std::string_view name, int depth) {
    char* base = t.base();
    for (const Slot& s : layout.slots)
      if (s.attribute) Attribute(s, base);
    size_t mark = out_.size();
    out_ += ">\n";
    bool any = false;
    for (const Slot& s : layout.slots)
      if (!s.attribute) any |= Child(s.name, s.At(base), depth + 1);
    if (!any) {
      out_.resize(mark);
      out_ += " />\n";
      return;
    }
    Indent(depth);
    out_ += "</";
    out_ += name;
    out_ += ">\n";
  }

  // Returns whether anything was written.
  bool Child(std::string_view name, const ValueRef& v, int depth) {
    const TypeDesc* t = v.type;
    switch (t->kind) {
      case ValueKind::Optional: {
        void* p = t->optGet(v.ptr);
        return p && Child(name, ValueRef{p, t->element, v.options}, depth);
      }
      case ValueKind::List: {
        Indent(depth);
        out_ += '<';
        out_ += name;
        size_t n = t->listSize(v.ptr);
        if (n == 0) {
          out_ += " />\n";
          return true;
        }
        out_ += ">\n";
        std::string_view item = ItemName(v);
        for (size_t i = 0; i < n; ++i) Child(item, ValueRef{t->listAt(v.ptr, i), t->element}, depth + 1);
        Indent(depth);
        out_ += "</";
        out_ += name;
        out_ += ">\n";
        return true;
      }
      case ValueKind::Struct: {
        Indent(depth);
        out_ += '<';
        out_ += name;
        Target target{nullptr, v.ptr, t};
        Body(target, LayoutOf(target), name, depth);
        return true;
      }
      case ValueKind::Poly: {
        Indent(depth);
        out_ += '<';
        out_ += name;
        Reflectable* r = t->polyGet(v.ptr);
        if (!r) {
          out_ += " xsi:nil=\"true\" />\n";
          return true;
        }
        Target target{r};
        const Layout& layout = LayoutOf(target);
        if (!layout.typeName.empty() && layout.typeName != t->name) RawAttr("xsi:type", layout.typeName);
        Body(target, layout, name, depth);
        return true;
      }
      case ValueKind::Vec2:
      case ValueKind::Vec3: {
        Indent(depth);
        out_ += '<';
        out_ += name;
        if (t->kind == ValueKind::Vec2) {
          auto& p = v.as<Vec2>();
          FloatAttr("x", p.x);
          FloatAttr("y", p.y);
        } else {
          auto& p = v.as<Vec3>();
          FloatAttr("x", p.x);
          FloatAttr("y", p.y);
          FloatAttr("z", p.z);
        }
        out_ += " />\n";
        return true;
      }
      case ValueKind::Sprite:
      case ValueKind::ObjectRef:
      case ValueKind::ComponentRef:
        return false;  // live links have no place in a save file
      default: {
        // A plain value as an element of its own (a list entry, or declared {.element = true}).
        Indent(depth);
        out_ += '<';
        out_ += name;
        size_t mark = out_.size();
        out_ += '>';
        if (t->kind == ValueKind::String) Escaped(v.as<std::string>(), false);
        else PlainText(v.ptr, t);
        if (out_.size() == mark + 1) {
          out_.resize(mark);
          out_ += " />\n";
        } else {
          out_ += "</";
          out_ += name;
          out_ += ">\n";
        }
        return true;
      }
    }
  }

  TextOut& out_;
};

// ---- reading --------------------------------------------------------------------------------

constexpr size_t kListRoom = 4;

// A member's value by name. Files name the same few members again and again, so the names met
// last are kept at hand (per thread: records are read on any thread).
std::optional<int64_t> EnumValue(const EnumTable& table, std::string_view name) {
  struct Known {
    const EnumTable* table = nullptr;
    std::string name;
    int64_t value = 0;
  };
  thread_local Known known[64];
  size_t h = (reinterpret_cast<uintptr_t>(&table) >> 4) ^ (name.size() * 0x9E37u);
  if (!name.empty()) h ^= static_cast<uint8_t>(name[0]) * 31u ^ static_cast<uint8_t>(name.back()) * 131u ^ static_cast<uint8_t>(name[name.size() / 2]) * 7u;
  Known& k = known[h & 63];
  if (k.table == &table && k.name == name) return k.value;
  auto v = table.ValueOf(name);
  if (v) k = Known{&table, std::string(name), *v};
  return v;
}

// Reads a plain value from its text; false (and why in `msg`) when the text is not one.
bool Plain(std::string_view s, void* p, const TypeDesc* t, std::string& msg) {
  auto quoted = [&] { return "'" + std::string(s.substr(0, 64)) + (s.size() > 64 ? "...'" : "'"); };
  switch (t->kind) {
    case ValueKind::Bool: {
      // What writers write, told apart without comparing strings.
      if (s.size() == 4 && s[0] == 't' && s[1] == 'r' && s[2] == 'u' && s[3] == 'e') return *static_cast<bool*>(p) = true, true;
      if (s.size() == 5 && s[0] == 'f' && s[1] == 'a' && s[2] == 'l' && s[3] == 's' && s[4] == 'e')
        return *static_cast<bool*>(p) = false, true;
      std::string_view b = Trim(s);
      if (b == "true" || b == "1") *static_cast<bool*>(p) = true;
      else if (b == "false" || b == "0") *static_cast<bool*>(p) = false;
      else return msg = quoted() + " is not true or false", false;
      return true;
    }
    case ValueKind::Int:
      if (auto v = ParseInteger<int>(s)) return *static_cast<int*>(p) = *v, true;
      return msg = quoted() + " is not a 32-bit integer", false;
    case ValueKind::UInt:
      if (auto v = ParseInteger<uint32_t>(s)) return *static_cast<uint32_t*>(p) = *v, true;
      return msg = quoted() + " is not an unsigned 32-bit integer", false;
    case ValueKind::Float:
      if (auto v = ParseFloat(s)) return *static_cast<float*>(p) = *v, true;
      return msg = quoted() + " is not a number", false;
    case ValueKind::String:
      static_cast<std::string*>(p)->assign(s);
      return true;
    case ValueKind::Enum: {
      if (auto v = EnumValue(*t->enumTable, s)) return t->enumSet(p, *v), true;
      // Writers give a number only to a value without a member (a missing attribute's 0).
      if (auto n = ParseInteger<int>(s)) {
        if (auto* name = t->enumTable->NameOf(*n)) return msg = quoted() + " must be written by name: " + *name, false;
        return t->enumSet(p, *n), true;
      }
      return msg = quoted() + " is not a member of " + t->name, false;
    }
    case ValueKind::Color:
      if (auto c = ParseSavedColor(s)) return *static_cast<Color*>(p) = *c, true;
      return msg = quoted() + " is not a hexadecimal RRGGBB or RRGGBBAA colour", false;
    default:
      return msg = "cannot be read from text", false;
  }
}

class Reader {
 public:
  static constexpr size_t kMaxDepth = 256;
  Reader(const ReadOptions& o, std::vector<std::string>& warnings) : options_(o), warnings_(warnings) {}

  bool failed() const { return failed_; }
  const std::string& error() const { return error_; }
  std::string xsiType = "xsi:type";
  std::string xsiNil = "xsi:nil";

  void Fail(std::string_view attribute, const std::string& message) {
    if (failed_) return;
    failed_ = true;
    error_ = "element '" + Path() + "'";
    if (!attribute.empty()) error_ += ", attribute '" + std::string(attribute) + "'";
    error_ += ": " + message;
  }

  void Record(pugi::xml_node node, const Target& t) {
    // Bounded so that a hostile file cannot exhaust the stack.
    if (path_.size() > kMaxDepth) return Fail("", "records nest more than " + std::to_string(kMaxDepth) + " deep");
    pugi::xml_attribute cursor = node.first_attribute();
    const Layout& layout = LayoutOf(t);
    char* base = t.base();
    for (const Slot& s : layout.slots) {
      if (s.attribute) {
        pugi::xml_attribute a = FindAttribute(node, cursor, s.name);
        if (!a) continue;  // missing: the record keeps its default
        void* p = base + s.offset;
        const TypeDesc* ty = s.type;
        if (ty->kind == ValueKind::Optional) {
          p = ty->optEmplace(p);
          ty = ty->element;
        }
        std::string msg;
        if (!Plain(a.value(), p, ty, msg)) Fail(s.name, msg);
      } else if (pugi::xml_node c = FindChild(node, s.name)) {
        Push(c.name(), -1);
        Value(c, s.At(base));
        Pop();
      }
      if (failed_) return;
    }
    if (options_.collectWarnings) Unknown(node, layout);
  }

  void Push(const char* name, int index) { path_.push_back({name, index}); }
  void Pop() { path_.pop_back(); }

 private:
  static pugi::xml_attribute FindAttribute(pugi::xml_node node, pugi::xml_attribute& cursor, std::string_view name) {
    // Files we write list attributes in field order, so the search usually succeeds at once.
    for (pugi::xml_attribute a = cursor; a; a = a.next_attribute())
      if (NameIs(name, a.name())) {
        cursor = a.next_attribute();
        return a;
      }
    for (pugi::xml_attribute a = node.first_attribute(); a && a != cursor; a = a.next_attribute())
      if (NameIs(name, a.name())) {
        cursor = a.next_attribute();
        return a;
      }
    return {};
  }

  static pugi::xml_node FindChild(pugi::xml_node node, std::string_view name) {
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
      if (c.type() == pugi::node_element && NameIs(name, c.name())) return c;
    return {};
  }

  // `node` is the element that holds the value `v`.
  void Value(pugi::xml_node node, const ValueRef& v) {
    const TypeDesc* t = v.type;
    switch (t->kind) {
      case ValueKind::Optional:
        Value(node, ValueRef{t->optEmplace(v.ptr), t->element, v.options});
        return;
      case ValueKind::List: {
        std::string_view item = ItemName(v);
        size_t n = 0;
        for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
          if (c.type() == pugi::node_element && NameIs(item, c.name())) ++n;
        t->listResize(v.ptr, 0);
        t->listResize(v.ptr, n);
        size_t i = 0;
        for (pugi::xml_node c = node.first_child(); c && !failed_; c = c.next_sibling()) {
          if (c.type() != pugi::node_element) continue;
          if (!NameIs(item, c.name())) {
            if (options_.collectWarnings) Warn("unknown element '" + std::string(c.name()) + "' in a list of '" + std::string(item) + "'");
            continue;
          }
          Push(c.name(), static_cast<int>(i));
          Value(c, ValueRef{t->listAt(v.ptr, i), t->element});
          Pop();
          ++i;
        }
        return;
      }
      case ValueKind::Struct:
        Record(node, Target{nullptr, v.ptr, t});
        return;
      case ValueKind::Poly: {
        // One pass for both markers: a typed element is never nil, and the type comes first.
        std::string_view type;
        for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
          const char* n = a.name();
          if (NameIs(xsiType, n)) {
            type = Trim(a.value());
            if (auto colon = type.find(':'); colon != std::string_view::npos) type.remove_prefix(colon + 1);
            break;
          }
          if (NameIs(xsiNil, n) && Trim(a.value()) == "true") {
            t->polyReset(v.ptr);
            return;
          }
        }
        if (type.empty()) type = t->name;
        if (!t->polyCreate(v.ptr, type)) {
          Fail(xsiType, "'" + std::string(type) + "' is not a known kind of " + t->name);
          return;
        }
        Record(node, Target{t->polyGet(v.ptr)});
        return;
      }
      case ValueKind::Vec2:
      case ValueKind::Vec3: {
        float f[3] = {0, 0, 0};
        const char* names[3] = {"x", "y", "z"};
        int count = t->kind == ValueKind::Vec2 ? 2 : 3;
        for (int i = 0; i < count; ++i)
          if (pugi::xml_attribute a = node.attribute(names[i])) {
            auto x = ParseFloat(a.value());
            if (!x) return Fail(names[i], "'" + std::string(a.value()) + "' is not a number");
            f[i] = *x;
          }
        if (t->kind == ValueKind::Vec2) v.as<Vec2>() = {f[0], f[1]};
        else v.as<Vec3>() = {f[0], f[1], f[2]};
        return;
      }
      case ValueKind::Sprite:
      case ValueKind::ObjectRef:
      case ValueKind::ComponentRef:
        return;
      default: {
        std::string msg;
        if (!Plain(node.child_value(), v.ptr, t, msg)) Fail("", msg);
        return;
      }
    }
  }

  void Unknown(pugi::xml_node node, const Layout& layout) {
    auto known = [&](std::string_view n, bool attribute) {
      for (const Slot& s : layout.slots)
        if (s.name == n && s.attribute == attribute) return true;
      return false;
    };
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
      std::string_view n = a.name();
      if (n.starts_with("xmlns") || n == xsiType || n == xsiNil) continue;
      if (!known(n, true)) Warn("unknown attribute '" + std::string(n) + "'");
    }
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
      if (c.type() == pugi::node_element && !known(c.name(), false))
        Warn("unknown element '" + std::string(c.name()) + "'");
  }

  void Warn(const std::string& what) { warnings_.push_back("element '" + Path() + "': " + what); }

  std::string Path() const {
    std::string p;
    for (auto& [name, index] : path_) {
      if (!p.empty()) p += '/';
      p += name;
      if (index >= 0) p += "[" + std::to_string(index) + "]";
    }
    return p;
  }

  const ReadOptions& options_;
  std::vector<std::string>& warnings_;
  std::vector<std::pair<const char*, int>> path_;
  bool failed_ = false;
  std::string error_;
};

// ---- reading straight from the text ---------------------------------------------------------

// What each byte is to the scanner, looked up rather than compared.
enum : uint8_t { kSpace = 1, kNameStart = 2, kName = 4, kStopsValue = 8, kStopsText = 16, kEndsName = 32 };
struct CharTable {
  uint8_t of[256] = {};
  constexpr CharTable() {
    for (char c : {' ', '\t', '\n'}) of[static_cast<uint8_t>(c)] |= kSpace;
    for (int c = 'a'; c <= 'z'; ++c) of[c] |= kNameStart | kName;
    for (int c = 'A'; c <= 'Z'; ++c) of[c] |= kNameStart | kName;
    for (int c = '0'; c <= '9'; ++c) of[c] |= kName;
    of['_'] |= kNameStart | kName;
    of[':'] |= kNameStart | kName;
    of['-'] |= kName;
    of['.'] |= kName;
    // The library turns whitespace in values into spaces and reads '<' its own way.
    for (char c : {'"', '\'', '<', '\t', '\n', '\r', '\0', '&'}) of[static_cast<uint8_t>(c)] |= kStopsValue;
    for (char c : {'<', '\r', '\0', '&'}) of[static_cast<uint8_t>(c)] |= kStopsText;
    for (int c = 0; c < 256; ++c)
      if (!(of[c] & kName)) of[c] |= kEndsName;
  }
};
constexpr CharTable kChars{};

// Reads the documents writers make, and plain hand edits of them, straight into the records
// without building the library's tree first. It takes the markup those files hold: a UTF-8
// declaration, elements, attributes, text, the five named entities and character references.
// On anything else (comments, CDATA, doctypes, processing instructions, carriage returns, other
// encodings), and on every fault, it gives up and the caller reads the text through the library,
// which gives the same records or the one error line.
class DirectReader {
 public:
  struct GiveUp {};

  explicit DirectReader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

  std::unique_ptr<Reflectable> Document(std::string_view rootName, std::string_view declaredType) {
    if (Rest().starts_with("\xEF\xBB\xBF")) p_ += 3;
    if (Rest().starts_with("<?xml") && p_ + 5 < end_ && (IsSpace(p_[5]) || p_[5] == '?')) Declaration();
    SkipSpace();
    Expect('<');
    std::string_view name = Name();
    if (name != rootName) throw GiveUp{};
    bool empty = Attributes();
    std::string xsiType = "xsi:type";
    for (const Attr& a : attrs_)
      if (a.name.starts_with("xmlns:") && Value(a) == kXsiNamespace) xsiType = std::string(a.name.substr(6)) + ":type";
    xsiType_ = xsiType;
    xsiNil_ = xsiType.substr(0, xsiType.size() - 4) + "nil";
    std::string type(declaredType);
    for (const Attr& a : attrs_)
      if (a.name == xsiType_) {
        type = std::string(Trim(Value(a)));
        if (auto colon = type.find(':'); colon != std::string::npos) type.erase(0, colon + 1);
        break;
      }
    auto* entry = TypeRegistry::Get().Find(type);
    if (!entry || entry->isComponent) throw GiveUp{};
    std::unique_ptr<Reflectable> rec = entry->create();
    Record(Target{rec.get()}, name, 1, true, empty);
    SkipSpace();
    if (p_ != end_) throw GiveUp{};
    return rec;
  }

 private:
  struct Attr {
    std::string_view name;
    std::string_view raw;  // between the quotes, entities not yet replaced
    bool escaped;
  };

  static bool Is(char c, uint8_t what) { return kChars.of[static_cast<uint8_t>(c)] & what; }
  static bool IsSpace(char c) { return Is(c, kSpace); }
  // The first byte from `p` on that is `what`, or `end`; four at a time while there are four.
  static const char* Find(const char* p, const char* end, uint8_t what) {
    for (; end - p >= 4; p += 4) {
      if (Is(p[0], what)) return p;
      if (Is(p[1], what)) return p + 1;
      if (Is(p[2], what)) return p + 2;
      if (Is(p[3], what)) return p + 3;
    }
    while (p < end && !Is(*p, what)) ++p;
    return p;
  }

  // A value's end, an entity or a byte the library reads its own way: sixteen bytes at a time
  // where the processor has the instructions (it also stops at other control characters, which
  // the caller passes over).
  static const char* FindValueStop(const char* p, const char* end) {
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"'), apos = _mm_set1_epi8('\''), lt = _mm_set1_epi8('<'),
                  amp = _mm_set1_epi8('&'), control = _mm_set1_epi8(0x1F);
    for (; end - p >= 16; p += 16) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, apos)),
                                 _mm_or_si128(_mm_cmpeq_epi8(v, lt), _mm_cmpeq_epi8(v, amp)));
      hit = _mm_or_si128(hit, _mm_cmpeq_epi8(_mm_max_epu8(v, control), control));
      if (int mask = _mm_movemask_epi8(hit)) return p + __builtin_ctz(static_cast<unsigned>(mask));
    }
#endif
    return Find(p, end, kStopsValue);
  }

  // The end of text: markup, an entity or a byte left to the library; sixteen bytes at a time
  // where the processor has the instructions (most text is the indentation between elements).
  static const char* FindTextStop(const char* p, const char* end) {
#if defined(__SSE2__)
    const __m128i lt = _mm_set1_epi8('<'), amp = _mm_set1_epi8('&'), cr = _mm_set1_epi8('\r'), nul = _mm_setzero_si128();
    for (; end - p >= 16; p += 16) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, lt), _mm_cmpeq_epi8(v, amp)),
                                 _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, nul)));
      if (int mask = _mm_movemask_epi8(hit)) return p + __builtin_ctz(static_cast<unsigned>(mask));
    }
#endif
    return Find(p, end, kStopsText);
  }

  // Names are short: compared in place rather than through memcmp.
  static bool Same(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i] != b[i]) return false;
    return true;
  }
  // A name in the text against a field's, eight bytes at a time (the text goes on past any name
  // inside the document; the field's name is padded).
  bool SameName(std::string_view text, const Slot& s) const {
    const size_t n = text.size();
    if (n != s.name.size()) return false;
    if constexpr (std::endian::native != std::endian::little) return Same(text, s.name);
    if (end_ - text.data() < static_cast<ptrdiff_t>(n + 8)) return Same(text, s.name);
    const char* a = text.data();
    const char* b = s.padded.data();
    size_t i = 0;
    uint64_t x, y;
    for (; i + 8 <= n; i += 8) {
      std::memcpy(&x, a + i, 8);
      std::memcpy(&y, b + i, 8);
      if (x != y) return false;
    }
    if (i == n) return true;
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    return ((x ^ y) & ((uint64_t{1} << ((n - i) * 8)) - 1)) == 0;
  }

  std::string_view Rest() const { return std::string_view(p_, static_cast<size_t>(end_ - p_)); }
  // The scanning loops work on locals: a member pointer would be stored at every byte.
  void SkipSpace() {
    const char* p = p_;
    while (p < end_ && IsSpace(*p)) ++p;
    p_ = p;
  }
  void Expect(char c) {
    if (p_ == end_ || *p_ != c) throw GiveUp{};
    ++p_;
  }

  // `<?xml ... ?>`; only UTF-8 is read here.
  void Declaration() {
    size_t close = Rest().find("?>");
    if (close == std::string_view::npos) throw GiveUp{};
    std::string_view decl = Rest().substr(0, close);
    p_ += close + 2;
    size_t at = decl.find("encoding");
    if (at == std::string_view::npos) return;
    std::string_view rest = decl.substr(at + 8);
    size_t q = rest.find_first_of("\"'");
    if (q == std::string_view::npos) throw GiveUp{};
    size_t q2 = rest.find(rest[q], q + 1);
    if (q2 == std::string_view::npos) throw GiveUp{};
    std::string_view enc = rest.substr(q + 1, q2 - q - 1);
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    const char utf8[] = "utf-8";
    if (enc.size() != 5) throw GiveUp{};
    for (size_t i = 0; i < 5; ++i)
      if (lower(enc[i]) != utf8[i]) throw GiveUp{};
  }

  std::string_view Name() {
    const char* start = p_;
    if (p_ == end_ || !Is(*p_, kNameStart)) throw GiveUp{};
    const char* p = Find(p_ + 1, end_, kEndsName);
    p_ = p;
    return std::string_view(start, static_cast<size_t>(p_ - start));
  }

  // Past the space before an attribute: true (and past "/>" or ">") at the end of the start tag,
  // `empty` telling which; false at the next attribute's name.
  bool TagEnd(bool& empty) {
    const char* before = p_;
    if (p_ != end_ && *p_ == ' ') ++p_;  // the one space writers put
    SkipSpace();
    if (p_ == end_) throw GiveUp{};
    if (*p_ == '>') {
      ++p_;
      empty = false;
      return true;
    }
    if (*p_ == '/') {
      ++p_;
      Expect('>');
      empty = true;
      return true;
    }
    if (p_ == before) throw GiveUp{};  // attributes are set apart by space
    return false;
  }

  // `="value"` after an attribute's name, into `a`.
  void AttributeValue(Attr& a) {
    char quote;
    if (end_ - p_ >= 2 && p_[0] == '=' && p_[1] == '"') {  // as writers write it
      quote = '"';
      p_ += 2;
    } else {
      SkipSpace();
      Expect('=');
      SkipSpace();
      if (p_ == end_ || (*p_ != '"' && *p_ != '\'')) throw GiveUp{};
      quote = *p_++;
    }
    const char* start = p_;
    a.escaped = false;
    const char* p = p_;
    for (;; ++p) {
      p = FindValueStop(p, end_);
      if (p == end_) throw GiveUp{};
      char c = *p;
      if (c == quote) break;
      if (c == '&') a.escaped = true;
      else if (c != '"' && c != '\'' && Is(c, kStopsValue)) throw GiveUp{};
      // Any other control character is part of the value.
    }
    a.raw = std::string_view(start, static_cast<size_t>(p - start));
    p_ = p + 1;
  }

  // The attributes of the start tag whose name was just read, into attrs_; true when the tag
  // closes the element at once ("/>").
  bool Attributes() {
    attrs_.clear();
    for (;;) {
      bool empty;
      if (TagEnd(empty)) return empty;
      Attr a;
      a.name = Name();
      AttributeValue(a);
      attrs_.push_back(a);
    }
  }

  // Replaces the entities of `raw` into `out`.
  static void Unescape(std::string_view raw, std::string& out) {
    out.clear();
    size_t i = 0;
    while (i < raw.size()) {
      size_t amp = raw.find('&', i);
      if (amp == std::string_view::npos) amp = raw.size();
      out.append(raw.data() + i, amp - i);
      if (amp == raw.size()) break;
      size_t semi = raw.find(';', amp);
      if (semi == std::string_view::npos) throw GiveUp{};
      std::string_view e = raw.substr(amp + 1, semi - amp - 1);
      if (e == "amp") out += '&';
      else if (e == "lt") out += '<';
      else if (e == "gt") out += '>';
      else if (e == "quot") out += '"';
      else if (e == "apos") out += '\'';
      else if (e.size() >= 2 && e[0] == '#') {
        uint32_t cp = 0;
        bool hex = e[1] == 'x';
        std::string_view digits = e.substr(hex ? 2 : 1);
        auto r = std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
        if (digits.empty() || r.ec != std::errc() || r.ptr != digits.data() + digits.size()) throw GiveUp{};
        if (cp == 0 || (cp >= 0xD800 && cp < 0xE000) || cp > 0x10FFFF) throw GiveUp{};
        AppendUtf8(out, cp);
      } else {
        throw GiveUp{};
      }
      i = semi + 1;
    }
  }

  static void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  // An attribute's value, entities replaced (into scratch_, valid until the next call).
  std::string_view Value(const Attr& a) {
    if (!a.escaped) return a.raw;
    Unescape(a.raw, scratch_);
    return scratch_;
  }

  void ReadPlain(std::string_view text, void* p, const TypeDesc* t) {
    if (!Plain(text, p, t, msg_)) throw GiveUp{};
  }

  // Text up to the next markup; true when it holds an entity. Carriage returns and NULs are left
  // to the library.
  std::string_view Text(bool& escaped) {
    const char* start = p_;
    escaped = false;
    const char* p = p_;
    for (;; ++p) {
      p = FindTextStop(p, end_);
      if (p == end_) throw GiveUp{};
      if (*p == '<') break;
      if (*p != '&') throw GiveUp{};
      escaped = true;
    }
    p_ = p;
    return std::string_view(start, static_cast<size_t>(p_ - start));
  }

  // After '<': true and past "</name>" when it is the end tag of `name`; false at a start tag.
  bool EndTag(std::string_view name) {
    if (p_ == end_) throw GiveUp{};
    if (*p_ == '/') {
      ++p_;
      // The name is known: compared in place rather than scanned.
      const size_t n = name.size();
      if (end_ - p_ <= static_cast<ptrdiff_t>(n) || !Same(std::string_view(p_, n), name) || !Is(p_[n], kEndsName))
        throw GiveUp{};
      p_ += n;
      SkipSpace();
      Expect('>');
      return true;
    }
    if (*p_ == '!' || *p_ == '?') throw GiveUp{};
    return false;
  }

  // Calls `child(name)` for each child element, its name just read, which must read the rest
  // of it (attributes included); text between children is passed over.
  template <class F>
  void Children(std::string_view name, int depth, F&& child) {
    if (depth > static_cast<int>(Reader::kMaxDepth)) throw GiveUp{};
    for (;;) {
      bool escaped;
      Text(escaped);
      ++p_;
      if (EndTag(name)) return;
      std::string_view childName = Name();
      child(childName);
    }
  }

  // The rest of an element whose name was just read.
  void Skip(std::string_view name, int depth) {
    if (Attributes()) return;
    SkipChildren(name, depth);
  }
  void SkipChildren(std::string_view name, int depth) {
    Children(name, depth, [&](std::string_view n) { Skip(n, depth + 1); });
  }

  // Reads the value of one attribute into the field of slot `s`.
  void Field(const Slot& s, char* base, const Attr& a) {
    void* p = base + s.offset;
    const TypeDesc* ty = s.type;
    if (ty->kind == ValueKind::Optional) {
      p = ty->optEmplace(p);
      ty = ty->element;
    }
    ReadPlain(Value(a), p, ty);
  }

  // The attributes of an element with fields, read as they come. Writers list them in field
  // order, so the name expected next is compared in place before any name is scanned. A name
  // met twice is left to the tree reader, which decides which one counts.
  bool RecordAttributes(const Layout& layout, char* base, uint64_t seen = 0) {
    const size_t count = layout.attributes.size();
    size_t next = 0;
    for (;;) {
      bool empty;
      if (TagEnd(empty)) return empty;
      size_t found = count;
      if (next < count) {
        const Slot& s = layout.slots[layout.attributes[next]];
        const size_t n = s.name.size();
        if (end_ - p_ > static_cast<ptrdiff_t>(n) && SameName(std::string_view(p_, n), s) && Is(p_[n], kEndsName)) {
          found = next;
          p_ += n;
        }
      }
      if (found == count) {
        std::string_view name = Name();
        for (size_t i = 0; i < count; ++i)
          if (SameName(name, layout.slots[layout.attributes[i]])) {
            found = i;
            break;
          }
      }
      Attr a;
      AttributeValue(a);
      if (found == count) continue;  // a name the record does not know
      if (seen & (uint64_t{1} << found)) throw GiveUp{};
      seen |= uint64_t{1} << found;
      next = found + 1;
      Field(layout.slots[layout.attributes[found]], base, a);
    }
  }

  // The attributes already collected in attrs_, as the tree reader finds them: in field order,
  // each searched for from just after the one found before.
  void CollectedAttributes(const Layout& layout, char* base) {
    size_t cursor = 0;
    const size_t n = attrs_.size();
    for (uint8_t index : layout.attributes) {
      const Slot& s = layout.slots[index];
      size_t found = n;
      for (size_t i = cursor; i < n && found == n; ++i)
        if (SameName(attrs_[i].name, s)) found = i;
      for (size_t i = 0; i < cursor && found == n; ++i)
        if (SameName(attrs_[i].name, s)) found = i;
      if (found == n) continue;
      cursor = found + 1;
      Field(s, base, attrs_[found]);
    }
  }

  // An element with fields whose name was just read; with `collected`, its attributes are
  // already in attrs_ (and `empty` says whether the tag closed it).
  void Record(const Target& t, std::string_view name, int depth, bool collected = false, bool empty = false) {
    const Layout& layout = LayoutOf(t);
    if (!layout.direct) throw GiveUp{};
    char* base = t.base();
    if (collected) CollectedAttributes(layout, base);
    else empty = RecordAttributes(layout, base);
    if (!empty) RecordChildren(layout, base, name, depth);
  }

  void RecordChildren(const Layout& layout, char* base, std::string_view name, int depth) {
    // The first child element of a field's name holds it; later ones, and unknown ones, are passed over.
    uint64_t seen = 0;
    Children(name, depth, [&](std::string_view n) {
      for (size_t i = 0; i < layout.slots.size(); ++i) {
        const Slot& s = layout.slots[i];
        if (s.attribute || !SameName(n, s)) continue;
        if (seen & (uint64_t{1} << i)) break;
        seen |= uint64_t{1} << i;
        return Element(s.At(base), n, depth + 1);
      }
      Skip(n, depth + 1);
    });
  }

  // The element whose name was just read holds the value `v`.
  void Element(const ValueRef& v, std::string_view name, int depth) {
    // Deep documents, empty elements included, are left to the tree reader's limit and message.
    if (depth > static_cast<int>(Reader::kMaxDepth)) throw GiveUp{};
    const TypeDesc* t = v.type;
    switch (t->kind) {
      case ValueKind::Optional:
        return Element(ValueRef{t->optEmplace(v.ptr), t->element, v.options}, name, depth);
      case ValueKind::List: {
        std::string_view item = ItemName(v);
        t->listResize(v.ptr, 0);
        if (Attributes()) return;
        size_t count = 0;
        Children(name, depth, [&](std::string_view n) {
          if (!Same(n, item)) return Skip(n, depth + 1);
          // Room for a few owned records at the first one (a shorter resize keeps the capacity):
          // most such lists hold one to four. Lists of larger values grow as they come, as
          // making and unmaking spare ones costs more than moving them.
          if (count == 0 && t->element->kind == ValueKind::Poly) t->listResize(v.ptr, kListRoom);
          t->listResize(v.ptr, count + 1);
          Element(ValueRef{t->listAt(v.ptr, count), t->element}, n, depth + 1);
          ++count;
        });
        return;
      }
      case ValueKind::Struct:
        return Record(Target{nullptr, v.ptr, t}, name, depth);
      case ValueKind::Poly: {
        // Writers put the type first: then the record is made at once and its fields read as
        // they come. Otherwise the attributes are collected to find the marks.
        {
          const char* at = p_;
          bool empty;
          if (!TagEnd(empty)) {
            const size_t n = xsiType_.size();
            if (end_ - p_ > static_cast<ptrdiff_t>(n) && Same(std::string_view(p_, n), xsiType_) && Is(p_[n], kEndsName)) {
              p_ += n;
              Attr a;
              AttributeValue(a);
              std::string_view type = Trim(Value(a));
              if (auto colon = type.find(':'); colon != std::string_view::npos) type.remove_prefix(colon + 1);
              if (type.empty()) type = t->name;
              if (!t->polyCreate(v.ptr, type)) throw GiveUp{};
              Target target{t->polyGet(v.ptr)};
              const Layout& layout = LayoutOf(target);
              if (!layout.direct) throw GiveUp{};
              if (!RecordAttributes(layout, target.base())) RecordChildren(layout, target.base(), name, depth);
              return;
            }
          }
          p_ = at;
        }
        bool empty = Attributes();
        std::string_view type;
        for (const Attr& a : attrs_) {
          if (Same(a.name, xsiType_)) {
            type = Trim(Value(a));
            if (auto colon = type.find(':'); colon != std::string_view::npos) type.remove_prefix(colon + 1);
            break;
          }
          if (Same(a.name, xsiNil_) && Trim(Value(a)) == "true") {
            t->polyReset(v.ptr);
            if (!empty) SkipChildren(name, depth);
            return;
          }
        }
        if (type.empty()) type = t->name;
        if (!t->polyCreate(v.ptr, type)) throw GiveUp{};
        return Record(Target{t->polyGet(v.ptr)}, name, depth, true, empty);
      }
      case ValueKind::Vec2:
      case ValueKind::Vec3: {
        bool empty = Attributes();
        float f[3] = {0, 0, 0};
        const char* names[3] = {"x", "y", "z"};
        int count = t->kind == ValueKind::Vec2 ? 2 : 3;
        for (int i = 0; i < count; ++i)
          for (const Attr& a : attrs_)
            if (a.name == names[i]) {
              auto x = ParseFloat(Value(a));
              if (!x) throw GiveUp{};
              f[i] = *x;
              break;
            }
        if (t->kind == ValueKind::Vec2) v.as<Vec2>() = {f[0], f[1]};
        else v.as<Vec3>() = {f[0], f[1], f[2]};
        if (!empty) SkipChildren(name, depth);
        return;
      }
      case ValueKind::Sprite:
      case ValueKind::ObjectRef:
      case ValueKind::ComponentRef:
        return Skip(name, depth);
      default: {
        // A plain value is the element's text; an element inside it is left to the library.
        if (Attributes()) return ReadPlain({}, v.ptr, t);
        bool escaped;
        std::string_view text = Text(escaped);
        ++p_;
        if (!EndTag(name)) throw GiveUp{};
        if (escaped) {
          Unescape(text, scratch_);
          text = scratch_;
        }
        return ReadPlain(text, v.ptr, t);
      }
    }
  }

  const char* p_;
  const char* end_;
  std::vector<Attr> attrs_;
  std::string xsiType_, xsiNil_;
  std::string scratch_;
  std::string msg_;
};

std::pair<int, int> LineAndColumn(std::string_view text, size_t offset) {
  int line = 1, col = 1;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return {line, col};
}

}  // namespace

std::string WriteDocument(const Reflectable& record, std::string_view rootName, std::string_view declaredType) {
  const Layout& layout = LayoutOf(Target{const_cast<Reflectable*>(&record)});
  TextOut out(layout.lastDocumentSize + layout.lastDocumentSize / 8);
  Writer(out).Document(record, rootName, declaredType);
  layout.lastDocumentSize = out.size();
  return out.Take();
}

ReadResult ReadDocument(std::string_view text, std::string_view rootName, std::string_view declaredType,
                        const ReadOptions& options) {
  ReadResult result;
  std::string_view body = text.starts_with("\xEF\xBB\xBF") ? text.substr(3) : text;
  if (Trim(body).empty()) {
    result.error = "the file is empty";
    return result;
  }
  // Warnings name what the tree holds beyond the records, so they come from the tree.
  if (!options.collectWarnings) {
    try {
      result.record = DirectReader(text).Document(rootName, declaredType);
      return result;
    } catch (const DirectReader::GiveUp&) {
    }
  }
  pugi::xml_document doc;
  pugi::xml_parse_result parsed =
      doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata_single, pugi::encoding_auto);
  if (!parsed) {
    auto [line, col] = LineAndColumn(text, static_cast<size_t>(parsed.offset));
    result.error = "line " + std::to_string(line) + ", column " + std::to_string(col) + ": " + parsed.description();
    // pugixml names the last open tag's mismatch; at the very end the real fault is a cut file.
    if (static_cast<size_t>(parsed.offset) + 1 >= text.size()) result.error += " (the document ends early: truncated file?)";
    return result;
  }
  pugi::xml_node root = doc.document_element();
  if (!root) {
    result.error = "no root element";
    return result;
  }
  if (rootName != root.name()) {
    result.error = "the root element is '" + std::string(root.name()) + "', not '" + std::string(rootName) + "'";
    return result;
  }
  Reader reader(options, result.warnings);
  for (pugi::xml_attribute a = root.first_attribute(); a; a = a.next_attribute()) {
    std::string_view n = a.name();
    if (n.starts_with("xmlns:") && kXsiNamespace == a.value()) {
      std::string prefix(n.substr(6));
      reader.xsiType = prefix + ":type";
      reader.xsiNil = prefix + ":nil";
    }
  }
  reader.Push(root.name(), -1);
  std::string type(declaredType);
  if (pugi::xml_attribute a = root.attribute(reader.xsiType.c_str())) {
    type = std::string(Trim(a.value()));
    if (auto colon = type.find(':'); colon != std::string::npos) type.erase(0, colon + 1);
  }
  auto* entry = TypeRegistry::Get().Find(type);
  if (!entry || entry->isComponent) {
    reader.Fail(reader.xsiType, "'" + type + "' is not a known record type");
    result.error = reader.error();
    return result;
  }
  std::unique_ptr<Reflectable> rec = entry->create();
  reader.Record(root, Target{rec.get()});
  if (reader.failed()) {
    result.error = reader.error();
    result.warnings.clear();
    return result;
  }
  result.record = std::move(rec);
  return result;
}

}  // namespace platform::xml
