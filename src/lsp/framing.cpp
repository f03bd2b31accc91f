/*
 * Turns a byte stream into protocol messages, and frames bodies for sending. Bytes may be cut
 * anywhere, so feed runs a state machine that keeps partial lines and bodies between calls. A
 * finished header goes to endHeader, which picks the next state from Content-Length: Body to
 * collect, Skip to drop a body over the limit, or Header again. Header lines that grow too long
 * lead to Resync, which drops lines up to an empty one.
 */
#include "lsp/framing.h"

#include <strings.h>

#include <charconv>

namespace sonabrix::lsp {

namespace {

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

}  // namespace

void FrameReader::feed(std::string_view bytes, std::vector<Frame>& out) {
  while (!bytes.empty()) {
    switch (state_) {
      case State::Header:
      case State::Resync: {
        // A header's lines end with CR LF (a lone LF is taken too); an empty line ends it.
        const std::size_t feed = bytes.find('\n');
        const std::string_view part =
            bytes.substr(0, feed == std::string_view::npos ? bytes.size() : feed + 1);
        bytes.remove_prefix(part.size());
        line_.append(part);
        if (line_.size() > kMaxHeader) {
          if (state_ == State::Header) out.push_back({false, {}, "Header Too Long"});
          header_.clear();
          line_.clear();
          state_ = State::Resync;  // its lines are passed over up to the empty one
          break;
        }
        // Without a line feed the line is still partial: it stays in line_ and the next call adds
        // to it.
        if (feed == std::string_view::npos) break;
        const bool empty = trimmed(std::string_view(line_).substr(0, line_.size() - 1)).empty();
        if (state_ == State::Resync) {
          if (empty) state_ = State::Header;
        } else if (empty) {
          endHeader(out);
        } else {
          header_.append(line_);
          if (header_.size() > kMaxHeader) {
            out.push_back({false, {}, "Header Too Long"});
            header_.clear();
            state_ = State::Resync;
          }
        }
        line_.clear();
        break;
      }
      case State::Body: {
        // Takes no more than the body still lacks: with length_ 10 and 4 bytes held, 20 new bytes
        // give 6 to the body and leave 14 for the next header.
        const std::size_t take = std::min(bytes.size(), length_ - body_.size());
        body_.append(bytes.substr(0, take));
        bytes.remove_prefix(take);
        if (body_.size() == length_) {
          out.push_back({true, std::move(body_), {}});
          body_.clear();
          state_ = State::Header;
        }
        break;
      }
      case State::Skip: {
        const std::size_t take = std::min(bytes.size(), length_);
        bytes.remove_prefix(take);
        length_ -= take;
        if (length_ == 0) state_ = State::Header;
        break;
      }
    }
  }
}

void FrameReader::endHeader(std::vector<Frame>& out) {
  std::string_view rest = header_;
  bool found = false, bad = false;
  std::size_t length = 0;
  while (!rest.empty()) {
    const std::size_t feed = rest.find('\n');
    const std::string_view line = trimmed(rest.substr(0, feed));
    rest.remove_prefix(feed == std::string_view::npos ? rest.size() : feed + 1);
    if (line.empty()) continue;
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
      bad = true;
      continue;
    }
    const std::string_view name = trimmed(line.substr(0, colon));
    const std::string_view value = trimmed(line.substr(colon + 1));
    if (name.size() == 14 && strncasecmp(name.data(), "Content-Length", 14) == 0) {
      // from_chars takes no sign or blank for an unsigned value and reports overflow, and end must
      // reach the value's end, so 12x, -1 and an empty value are all bad. Once set, bad stays set
      // even if a later Content-Length is valid.
      const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), length);
      found = ec == std::errc() && end == value.data() + value.size();
      bad = bad || !found;
    }
  }
  header_.clear();
  if (!found || bad) {
    // An empty line alone between messages is passed over.
    if (!found && !bad) return;
    out.push_back({false, {}, "Bad Header: No Valid Content-Length"});
    return;
  }
  if (length > kMaxBody) {
    out.push_back({false, {}, "Message Too Large: " + std::to_string(length) + " Bytes"});
    length_ = length;
    state_ = State::Skip;
    return;
  }
  length_ = length;
  // An empty body is handed out here because the Body state acts only when more bytes come, which
  // would hold this message back until the next one.
  if (length == 0) {
    out.push_back({true, {}, {}});
    return;
  }
  body_.reserve(length);
  state_ = State::Body;
}

std::string Framed(std::string_view body) {
  std::string out = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  out.append(body);
  return out;
}

}  // namespace sonabrix::lsp
