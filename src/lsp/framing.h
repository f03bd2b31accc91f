// The base protocol's framing: a header of "Name: value" lines ended by an
// empty line, with the body's Content-Length, then the body. Fed bytes as
// they come; hands out whole bodies, and reports a header it cannot read or
// a body too large, after which it finds the next header.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sonabrix::lsp {

struct Frame {
  bool ok = true;
  std::string body;   // the message, when ok
  std::string error;  // what was wrong, when not
};

class FrameReader {
 public:
  static constexpr std::size_t kMaxHeader = 8192;
  static constexpr std::size_t kMaxBody = 64u << 20;

  // Takes bytes; appends every frame they complete to out.
  void feed(std::string_view bytes, std::vector<Frame>& out);
  // Bytes held: the part of a header or of a body that has come.
  std::size_t held() const { return header_.size() + line_.size() + body_.size(); }

 private:
  void endHeader(std::vector<Frame>& out);

  enum class State : unsigned char { Header, Body, Skip, Resync } state_ = State::Header;
  std::string header_;  // its lines so far
  std::string line_;    // the line being read
  std::string body_;
  std::size_t length_ = 0;  // of the body, or of what is skipped
};

// A body framed for sending.
std::string Framed(std::string_view body);

}  // namespace sonabrix::lsp
