#include "conversion/EncodedFrame.h"

EncodedFrame::EncodedFrame(const TagLib::ByteVector& id, const TagLib::ByteVector& head,
                           const TagLib::ByteVector& body, const TagLib::String& description)
    // A header of the id alone: its size is worked out when the frame is written.
    : Frame(id + TagLib::ByteVector(6, '\0')),
      head_(head),
      body_(body),
      description_(description) {}
