// The audio stream from a recorder to its consumer (a recognizer): the message ids of its four
// objects (bodies in audiary's audio_stream_objects.h), shared by the senders of the audio server
// and the receivers of the recognition server, and their names.
#ifndef PROTOCOLS_AUDIO_STREAM_PROTOCOL_H
#define PROTOCOLS_AUDIO_STREAM_PROTOCOL_H

enum QXAUDIO_STREAM_MESSAGE : unsigned long {
  QXAUDIO_STREAM_DATA = 1,       // CQxAudioData
  QXAUDIO_STREAM_EOS = 2,        // end of stream: the utterance ends (no body)
  QXAUDIO_STREAM_TIMESTAMP = 3,  // CQxAudioTimestamp
  QXAUDIO_STREAM_STOP = 4,       // the source stopped (no body)
};

// The name of a message id; "?" for an id outside the stream.
inline constexpr const char* QxAudioStreamMessageName(unsigned long id) {
  switch (id) {
    case QXAUDIO_STREAM_DATA: return "DATA";
    case QXAUDIO_STREAM_EOS: return "EOS";
    case QXAUDIO_STREAM_TIMESTAMP: return "TIMESTAMP";
    case QXAUDIO_STREAM_STOP: return "STOP";
    default: return "?";
  }
}

#endif  // PROTOCOLS_AUDIO_STREAM_PROTOCOL_H
