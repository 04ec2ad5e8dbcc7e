// A throw on WASI. The C++ runtime of the page's compiler has no exception support: nothing can
// unwind to a catch. So a throw ends the program as an uncaught exception ends it with libc++
// elsewhere: its type, and what() for a std::exception, on standard error, then abort (a trap,
// which the host reports as an abnormal end).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <typeinfo>

#include "system_io.h"

// The runtime's descriptions of class types, as far as a walk to a base class needs them: one
// public base at offset 0 (__si_class_type_info), or a list of bases with their offsets
// (__vmi_class_type_info). Their type information lives in the runtime.
namespace __cxxabiv1 {

class __class_type_info : public std::type_info {
public:
    ~__class_type_info() override;
};

class __si_class_type_info : public __class_type_info {
public:
    ~__si_class_type_info() override;
    const __class_type_info* __base_type;
};

struct __base_class_type_info {
    const __class_type_info* __base_type;
    long __offset_flags;
    static constexpr long virtual_mask = 0x1;
    static constexpr long public_mask = 0x2;
    static constexpr int offset_shift = 8;
};

class __vmi_class_type_info : public __class_type_info {
public:
    ~__vmi_class_type_info() override;
    unsigned int __flags;
    unsigned int __base_count;
    __base_class_type_info __base_info[1];
};

}  // namespace __cxxabiv1

extern "C" char* __cxa_demangle(const char* name, char* buffer, std::size_t* length, int* status);

namespace {

namespace abi = __cxxabiv1;

// The object as a std::exception when its type derives from it publicly (through bases that
// are not virtual), else null.
const std::exception* as_exception(const std::type_info* type, const char* object) {
    if (*type == typeid(std::exception)) {
        return reinterpret_cast<const std::exception*>(object);
    }
    if (const auto* single = dynamic_cast<const abi::__si_class_type_info*>(type)) {
        return as_exception(single->__base_type, object);
    }
    if (const auto* multiple = dynamic_cast<const abi::__vmi_class_type_info*>(type)) {
        for (unsigned int i = 0; i < multiple->__base_count; ++i) {
            const abi::__base_class_type_info& base = multiple->__base_info[i];
            const long flags = base.__offset_flags;
            if ((flags & base.public_mask) == 0 || (flags & base.virtual_mask) != 0) {
                continue;
            }
            const long offset = flags >> base.offset_shift;
            if (const auto* found = as_exception(base.__base_type, object + offset)) {
                return found;
            }
        }
    }
    return nullptr;
}

void write_text(const char* text) {
    const std::size_t length = std::strlen(text);
    std::size_t written = 0;
    while (written < length) {
        const long count = platform::system_io::write_message(platform::system_io::standard_error,
                                                              text + written, length - written);
        if (count <= 0) {
            return;
        }
        written += static_cast<std::size_t>(count);
    }
}

}  // namespace

extern "C" {

void* __cxa_allocate_exception(std::size_t size) noexcept {
    void* object = std::malloc(size);
    if (object == nullptr) {
        std::abort();
    }
    return object;
}

void __cxa_free_exception(void* object) noexcept {
    std::free(object);
}

[[noreturn]] void __cxa_throw(void* object, std::type_info* type, void (*)(void*)) {
    int status = 0;
    char* readable = __cxa_demangle(type->name(), nullptr, nullptr, &status);
    write_text("libc++abi: terminating due to uncaught exception of type ");
    write_text(status == 0 && readable != nullptr ? readable : type->name());
    if (const std::exception* exception = as_exception(type, static_cast<const char*>(object))) {
        write_text(": ");
        write_text(exception->what());
    }
    write_text("\n");
    std::abort();
}

}  // extern "C"
