#pragma once

#include <taglib/id3v2frame.h>

// The size from which a tag's field is carried as its bytes: a megabyte, far beyond any title or
// liner note, so that what TagLib reads and writes everywhere else stays as it reads and writes it.
inline constexpr unsigned int kLongField = 1u << 20;
// The most an ID3v2 tag can hold: its size field has 28 bits.
inline constexpr unsigned int kLargestTag = 1u << 28;

// An ID3v2 frame carried as the bytes of its fields, never decoded into text: a long text as its
// source holds it, which TagLib would hold at four bytes a character and copy twice more to
// write. Its fields are a short head (the encoding, a language, a description) and a body (the
// text) that is shared, not copied, and written straight from where it lies. The fields must be
// valid in the version of the tag they are written into.
class EncodedFrame : public TagLib::ID3v2::Frame {
public:
    EncodedFrame(const TagLib::ByteVector& id, const TagLib::ByteVector& head,
                 const TagLib::ByteVector& body, const TagLib::String& description);

    const TagLib::ByteVector& head() const { return head_; }
    const TagLib::ByteVector& body() const { return body_; }
    // A comment's, lyrics' or user text's description: with the id, the field the frame fills.
    const TagLib::String& description() const { return description_; }
    TagLib::String toString() const override { return description_; }

protected:
    void parseFields(const TagLib::ByteVector&) override {}
    TagLib::ByteVector renderFields() const override { return head_ + body_; }

private:
    TagLib::ByteVector head_;
    TagLib::ByteVector body_;
    TagLib::String description_;
};
