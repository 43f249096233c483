/*
 * Moves mono sound between a sample buffer and a Vorbis stream on disk. Writing feeds blocks of
 * samples to the encoder, gathers the packets it returns into Ogg pages and writes those out as
 * they fill. The library structs build on one another, so they are set up in order and cleared in
 * reverse. Reading decodes chunk by chunk until the stream ends and drops the whole result on a
 * decoding error.
 */
#include "tools/synth/OggFile.h"

#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace synth {
namespace {

constexpr float kQuality = 0.3f;  // about 45 kbit/s mono: clean for these soft sounds
constexpr int kBlock = 1024;

// unique_ptr calls this only for a non-null handle, so a failed fopen never reaches fclose.
struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

bool WritePage(FILE* out, const ogg_page& page) {
    return std::fwrite(page.header, 1, static_cast<size_t>(page.header_len), out) ==
               static_cast<size_t>(page.header_len) &&
           std::fwrite(page.body, 1, static_cast<size_t>(page.body_len), out) ==
               static_cast<size_t>(page.body_len);
}

}  // namespace

std::optional<std::string> WriteOgg(const std::string& path, const Buffer& samples) {
    std::unique_ptr<FILE, FileCloser> out(std::fopen(path.c_str(), "wb"));
    if (!out) return "cannot open " + path + " for writing";
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, kRate, kQuality) != 0) {
        vorbis_info_clear(&vi);
        return "the Vorbis encoder refused mono at " + std::to_string(kRate) + " Hz";
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "lantern-synth");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x4c616e74);  // a fixed serial: the same sound gives the same file
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    // Flushing forces out even a partly filled page, so the headers end on a page of their own and
    // the audio begins on a fresh one, as the format requires.
    bool ok = true;
    while (ok && ogg_stream_flush(&os, &page)) ok = WritePage(out.get(), page);

    size_t at = 0;
    bool ended = false;
    while (ok && !ended) {
        const size_t n = std::min<size_t>(kBlock, samples.size() - at);
        // Zero samples tell the encoder that the sound is over: 2500 samples go in as 1024, 1024,
        // 452 and then 0, and an empty buffer comes straight here. The final packet marks its page
        // as the last, which ends the outer loop.
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i) buffer[0][i] = samples[at + i];
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            at += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (ok && ogg_stream_pageout(&os, &page)) {
                    ok = WritePage(out.get(), page);
                    if (ogg_page_eos(&page)) ended = true;
                }
            }
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    if (!ok) return "cannot write " + path;
    return std::nullopt;
}

std::optional<Buffer> ReadOgg(const std::string& path) {
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0) return std::nullopt;
    Buffer out;
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        // The decoder owns the memory behind pcm and reuses it, so the samples are copied out
        // before the next call.
        const long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n < 0) {
            ov_clear(&vf);
            return std::nullopt;
        }
        if (n == 0) break;
        out.insert(out.end(), pcm[0], pcm[0] + n);
    }
    ov_clear(&vf);
    return out;
}

}  // namespace synth
