#include "platform/xml/xml_records.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <typeinfo>
#include <unordered_map>
#include <pugixml.hpp>

#include "platform/xml/hex_color.h"

namespace platform::xml {

// ---- numbers --------------------------------------------------------------------------------

namespace {

// The longest text AppendFloat makes: "-" + 9 digits + "." + "0000" padding, or an exponent.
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

void AppendFloat(std::string& out, float f) {
  char buf[kFloatChars];
  out.append(buf, FloatChars(buf, f));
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

template <class N>
std::optional<N> ParseInteger(std::string_view text) {
  std::string_view s = Trim(text);
  if (s.starts_with('+')) s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  N v{};
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

}  // namespace

std::optional<float> ParseFloat(std::string_view text) {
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
  ptrdiff_t offset;  // from the record's address
  const TypeDesc* type;
  bool element;      // declared {.element = true}
  bool attribute;
  ValueRef At(char* base) const { return ValueRef{base + offset, type, FieldOptions{item, element}}; }
};

struct Layout {
  std::vector<Slot> slots;  // in field order
  std::string_view typeName;  // the registered name of an owned record's type ("" for a struct)
};

struct LayoutCollector : Reflector {
  char* base;
  std::vector<Slot>& slots;
  LayoutCollector(char* b, std::vector<Slot>& s) : base(b), slots(s) {}
  void Visit(std::string_view name, ValueRef v) override {
    slots.push_back(Slot{std::string(name), std::string(v.options.item), static_cast<char*>(v.ptr) - base, v.type,
                         v.options.element, IsAttribute(v)});
  }
};

// Records are read and written on any thread, so each keeps its own table of the types it met.
const Layout& LayoutOf(const Target& t) {
  thread_local std::unordered_map<const void*, std::unique_ptr<Layout>> layouts;
  const void* key = t.record ? static_cast<const void*>(&typeid(*t.record)) : static_cast<const void*>(t.type);
  auto& slot = layouts[key];
  if (!slot) {
    slot = std::make_unique<Layout>();
    LayoutCollector c(t.base(), slot->slots);
    t.Reflect(c);
    if (t.record) slot->typeName = t.record->TypeName();
  }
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

class Writer {
 public:
  explicit Writer(std::string& out) : out_(out) {}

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
        if (c < 16) out_.append({'&', '#', 'x', hex[c], ';'});
        else out_.append(buf, sizeof buf);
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
    AppendFloat(out_, f);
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
      case ValueKind::Float: AppendFloat(out_, *static_cast<const float*>(p)); break;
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

  std::string& out_;
};

// ---- reading --------------------------------------------------------------------------------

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

  bool Plain(const char* text, void* p, const TypeDesc* t, std::string& msg) {
    std::string_view s(text);
    auto quoted = [&] { return "'" + std::string(s.substr(0, 64)) + (s.size() > 64 ? "...'" : "'"); };
    switch (t->kind) {
      case ValueKind::Bool: {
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
        if (auto v = t->enumTable->ValueOf(s)) return t->enumSet(p, *v), true;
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
  std::string out;
  out.reserve(4096);
  Writer(out).Document(record, rootName, declaredType);
  return out;
}

ReadResult ReadDocument(std::string_view text, std::string_view rootName, std::string_view declaredType,
                        const ReadOptions& options) {
  ReadResult result;
  std::string_view body = text.starts_with("\xEF\xBB\xBF") ? text.substr(3) : text;
  if (Trim(body).empty()) {
    result.error = "the file is empty";
    return result;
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
