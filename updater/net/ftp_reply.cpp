/*
 * Reads FTP replies from the control socket into a fixed buffer and takes the size a "retr" reply
 * announces. ReadFtpReply fills one FtpReplyBuffer receive by receive until its text holds "\r\n",
 * the rounds run out or room falls below the minimum. reply() then gives the leading code, or -1
 * when no line end came.
 */
#include "updater/net/ftp_reply.h"

#include <cstring>

#include "plat/platform.h"
#include "plat/tier0.h"
#include "updater/net/ftp_client.h"

namespace updater {

namespace net = plat::net;

size_t FtpReplyBuffer::room() const {
  // Each receive is capped by room, so length_ stays below FTP_REPLY_BUFFER and the last byte
  // stays NUL: after 2000 bytes, 47 are left and a receive is tried; after 2001, 46 give 0.
  const size_t left = FTP_REPLY_BUFFER - 1 - length_;
  return left < FTP_REPLY_MIN_ROOM ? 0 : left;
}

// strnlen stops at an embedded NUL, so bytes after one never count toward completeness or the
// text.
std::string_view FtpReplyBuffer::text() const { return {buffer_, strnlen(buffer_, length_)}; }

bool FtpReplyBuffer::complete() const { return text().find("\r\n") != std::string_view::npos; }

FtpReply FtpReplyBuffer::reply() const {
  FtpReply r;
  if (!complete()) return r;
  r.code = plat::vstd::Q_atoi(buffer_);
  r.text.assign(text());
  return r;
}

FtpReply ReadFtpReply(net::Socket& control, const Timing& timing) {
  FtpReplyBuffer buffer;
  for (int round = 0; round < FTP_REPLY_ROUNDS; ++round) {
    const size_t room = buffer.room();
    if (room == 0) break;
    size_t got = 0;
    const net::Io r = net::recv(control, buffer.tail(), room, got);
    if (r == net::Io::WouldBlock) {
      plat::get().clock().sleepMs(timing.ftpReplyWaitMs);
      continue;
    }
    if (r != net::Io::Ok) break;
    buffer.added(got);
    if (buffer.complete()) break;
  }
  return buffer.reply();
}

int ParseRetrSize(std::string_view reply, int64_t& size) {
  const size_t lineEnd = reply.find("\r\n");
  if (lineEnd == std::string_view::npos) return FTP_RETR_NO_LINE_END;
  // For "150 x (1234 bytes)\r\n" the text is "150 x (1234 bytes"; a reply starting with "\r\n"
  // gives empty text and so no "(".
  const std::string_view text = reply.substr(0, lineEnd == 0 ? 0 : lineEnd - 1);
  const size_t paren = text.find('(');
  if (paren == std::string_view::npos) return FTP_RETR_NO_PAREN;
  const size_t blank = text.find(' ', paren + 1);
  if (blank == std::string_view::npos) return FTP_RETR_NO_BLANK;
  // atoi's reading of the text between them; a byte count that no file of ours can have is no size.
  std::string_view digits = text.substr(paren + 1, blank - paren - 1);
  while (!digits.empty() && (digits.front() == ' ' || digits.front() == '\t')) digits.remove_prefix(1);
  bool negative = false;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  int64_t value = 0;
  for (char c : digits) {
    // Digits stop at the first non-digit, so "(abc " yields size 0 with FTP_OK.
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
    // Checking after every digit keeps value within int64; "(2147483648 " is refused.
    if (value > INT32_MAX) return FTP_RETR_NO_BLANK;
  }
  // "-0" passes as size 0.
  if (negative && value != 0) return FTP_RETR_NO_BLANK;
  size = value;
  return FTP_OK;
}

}  // namespace updater
