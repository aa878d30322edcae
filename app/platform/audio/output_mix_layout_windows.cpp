// The shared-mode mix format of the default render endpoint, from its audio client.
#include "platform/audio/output_mix_layout.h"

#include <windows.h>

#include <audioclient.h>
#include <ks.h>
#include <ksmedia.h>
#include <mmdeviceapi.h>

namespace kavo {
namespace {

// Spelt out: MinGW's import libraries lack some of these.
constexpr CLSID kDeviceEnumerator{0xbcde0395, 0xe52f, 0x467c, {0x8e, 0x3d, 0xc4, 0x57, 0x92, 0x91, 0x69, 0x2e}};
constexpr IID kDeviceEnumeratorInterface{0xa95664d2, 0x9614, 0x4f35, {0xa7, 0x46, 0xde, 0x8d, 0xb6, 0x36, 0x17, 0xe6}};
constexpr IID kAudioClient{0x1cb9ad4c, 0xdbfa, 0x4c32, {0xb1, 0x78, 0xc2, 0xf5, 0x68, 0xa7, 0x03, 0xb2}};
constexpr GUID kFloatSubformat{0x00000003, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
constexpr GUID kPcmSubformat{0x00000001, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

template <typename T>
struct Released {
    T* object = nullptr;
    ~Released()
    {
        if (object) object->Release();
    }
};

// The format as a layout when it is one the decoder makes: 16-bit integers or 32-bit floats.
std::optional<PcmLayout> layoutOf(const WAVEFORMATEX& format)
{
    bool isFloat = format.wFormatTag == WAVE_FORMAT_IEEE_FLOAT;
    bool isPcm = format.wFormatTag == WAVE_FORMAT_PCM;
    if (format.wFormatTag == WAVE_FORMAT_EXTENSIBLE && format.cbSize >= 22) {
        const auto& extensible = reinterpret_cast<const WAVEFORMATEXTENSIBLE&>(format);
        isFloat = IsEqualGUID(extensible.SubFormat, kFloatSubformat);
        isPcm = IsEqualGUID(extensible.SubFormat, kPcmSubformat);
    }
    if (format.nSamplesPerSec == 0 || format.nChannels == 0) return std::nullopt;
    const int rate = int(format.nSamplesPerSec);
    const int channels = int(format.nChannels);
    if (isFloat && format.wBitsPerSample == 32) return PcmLayout{rate, channels, PcmSampleFormat::Float};
    if (isPcm && format.wBitsPerSample == 16) return PcmLayout{rate, channels, PcmSampleFormat::Int16};
    return std::nullopt;
}

} // namespace

std::optional<PcmLayout> defaultOutputMixLayout()
{
    // The interface thread has COM already (Qt's platform plug-in); a thread without it gets it for the call.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    const bool ownCom = SUCCEEDED(com);
    std::optional<PcmLayout> layout;
    {
        Released<IMMDeviceEnumerator> enumerator;
        Released<IMMDevice> device;
        Released<IAudioClient> client;
        WAVEFORMATEX* mix = nullptr;
        if (SUCCEEDED(CoCreateInstance(kDeviceEnumerator, nullptr, CLSCTX_ALL, kDeviceEnumeratorInterface,
                                       reinterpret_cast<void**>(&enumerator.object))) &&
            SUCCEEDED(enumerator.object->GetDefaultAudioEndpoint(eRender, eConsole, &device.object)) &&
            SUCCEEDED(device.object->Activate(kAudioClient, CLSCTX_ALL, nullptr,
                                              reinterpret_cast<void**>(&client.object))) &&
            SUCCEEDED(client.object->GetMixFormat(&mix)) && mix) {
            layout = layoutOf(*mix);
            CoTaskMemFree(mix);
        }
    }
    if (ownCom) CoUninitialize();
    return layout;
}

} // namespace kavo
