#pragma once
// The messages between the page's extension (in the engine's web process) and the window, for a
// call whose bytes the extension writes itself into a file the host opened for them, and for a
// call whose answer is bytes (a file read):
//
//   extension → window  kWriteMessage    (s message, t length): the call, as the page made it
//   window → extension  kFillReply       (t write), with the temporary file's descriptor
//                       kAnswerReply     (s answer): the call's answer as JSON text
//                       kErrorReply      (s error): its refusal or failure
//   extension → window  kWrittenMessage  (t write, s failure): the bytes are in the file, or
//                                        the failure text is not empty; answered as above
//   extension → window  kReadMessage     (s message): a call answered with a file's bytes
//   window → extension  kFileReply       (no parameters), with the file's descriptor open for
//                                        reading; or an answer or error reply as above
namespace tw {

inline constexpr const char* kWriteMessage = "tillwick.write";
inline constexpr const char* kWrittenMessage = "tillwick.written";
inline constexpr const char* kFillReply = "tillwick.fill";
inline constexpr const char* kAnswerReply = "tillwick.answer";
inline constexpr const char* kErrorReply = "tillwick.error";
inline constexpr const char* kReadMessage = "tillwick.read";
inline constexpr const char* kFileReply = "tillwick.file";

// The function the extension gives the top frame's window, which the bridge script takes away
// from the page's own scripts: (message as JSON text, Uint8Array, callback(error, answer)).
inline constexpr const char* kWriteFunction = "__tillwickWriteFile";
// Likewise for a call answered with bytes: (message as JSON text, callback(error, answer)), the
// answer a Uint8Array of the file's bytes, or JSON text.
inline constexpr const char* kReadFunction = "__tillwickReadFile";

}  // namespace tw
