// SDL2_mixer's functions that the audio backend calls, forwarded to the library opened on first
// use: headless runs play through the null backend and never open it.
#include <SDL_mixer.h>

#include "engine/lazy/LazyLibrary.h"

namespace {
// Constant-initialised with just the name, so start-up opens nothing. It must stay a global: the
// lambda in ONDREL_LAZY captures nothing and could not reach a local.
Engine::LazyLibrary mixer{"libSDL2_mixer-2.0.so.0"};
}

// Each use keeps its own static pointer, looked up on the first call and typed from the header's
// declaration.
#define MIX_FORWARD(name) ONDREL_LAZY(mixer, name)

extern "C" {

int Mix_AllocateChannels(int numchans) { return MIX_FORWARD(Mix_AllocateChannels)(numchans); }
void Mix_CloseAudio(void) { MIX_FORWARD(Mix_CloseAudio)(); }
void Mix_FreeChunk(Mix_Chunk* chunk) { MIX_FORWARD(Mix_FreeChunk)(chunk); }
int Mix_HaltChannel(int channel) { return MIX_FORWARD(Mix_HaltChannel)(channel); }
int Mix_OpenAudio(int frequency, Uint16 format, int channels, int chunksize) {
    return MIX_FORWARD(Mix_OpenAudio)(frequency, format, channels, chunksize);
}
void Mix_Pause(int channel) { MIX_FORWARD(Mix_Pause)(channel); }
int Mix_PlayChannel(int channel, Mix_Chunk* chunk, int loops) {
    return MIX_FORWARD(Mix_PlayChannel)(channel, chunk, loops);
}
int Mix_Playing(int channel) { return MIX_FORWARD(Mix_Playing)(channel); }
int Mix_QuerySpec(int* frequency, Uint16* format, int* channels) {
    return MIX_FORWARD(Mix_QuerySpec)(frequency, format, channels);
}
// The library does not copy the samples: mem has to outlive the chunk, and Mix_FreeChunk leaves it
// to the caller.
Mix_Chunk* Mix_QuickLoad_RAW(Uint8* mem, Uint32 len) { return MIX_FORWARD(Mix_QuickLoad_RAW)(mem, len); }
void Mix_Resume(int channel) { MIX_FORWARD(Mix_Resume)(channel); }
int Mix_SetPanning(int channel, Uint8 left, Uint8 right) { return MIX_FORWARD(Mix_SetPanning)(channel, left, right); }
// The library runs mixFunc on its audio thread, so whatever arg points to must be usable from
// there.
void Mix_SetPostMix(void (*mixFunc)(void* udata, Uint8* stream, int len), void* arg) {
    MIX_FORWARD(Mix_SetPostMix)(mixFunc, arg);
}
int Mix_Volume(int channel, int volume) { return MIX_FORWARD(Mix_Volume)(channel, volume); }

}  // extern "C"
