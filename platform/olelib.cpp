/*
 * Forwards COM and OLE Automation calls to functions found at run time. Every wrapper looks its
 * function up when first called and keeps the pointer in a local static, so later calls skip the
 * search. A null result is kept as well: once a lookup has failed, that wrapper gives its fallback
 * for the rest of the run.
 */
#include "platform/olelib.h"

#include <olectl.h>

namespace {

// Both libraries are known system libraries: loading them by name finds the system's copy.
template <class Fn> Fn Lookup(const char* library, const char* name) {
  // The library is never released, since the function pointers kept by the wrappers are valid only
  // while it stays loaded.
  HMODULE m = LoadLibraryA(library);
  return m ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(m, name))) : nullptr;
}

} // namespace

namespace olelib {

HRESULT OleInitialize() {
  static auto fn = Lookup<HRESULT(WINAPI*)(LPVOID)>("ole32.dll", "OleInitialize");
  return fn ? fn(nullptr) : E_NOTIMPL;
}

HRESULT CoCreateInstance(REFCLSID clsid, REFIID iid, void** object) {
  static auto fn = Lookup<HRESULT(WINAPI*)(REFCLSID, LPUNKNOWN, DWORD, REFIID, LPVOID*)>(
      "ole32.dll", "CoCreateInstance");
  // Cleared before the call, so the caller finds null rather than an old pointer even when the
  // function could not be looked up. The stream and picture wrappers below do the same.
  if (object) *object = nullptr;
  return fn ? fn(clsid, nullptr, CLSCTX_INPROC_SERVER, iid, object) : E_NOTIMPL;
}

HRESULT OleSetContainedObject(IUnknown* object, BOOL contained) {
  static auto fn = Lookup<HRESULT(WINAPI*)(LPUNKNOWN, BOOL)>("ole32.dll", "OleSetContainedObject");
  return fn ? fn(object, contained) : E_NOTIMPL;
}

HRESULT CreateStreamOnHGlobal(HGLOBAL memory, BOOL deleteOnRelease, IStream** stream) {
  static auto fn = Lookup<HRESULT(WINAPI*)(HGLOBAL, BOOL, LPSTREAM*)>("ole32.dll",
                                                                      "CreateStreamOnHGlobal");
  if (stream) *stream = nullptr;
  return fn ? fn(memory, deleteOnRelease, stream) : E_NOTIMPL;
}

HRESULT OleLoadPicture(IStream* stream, LONG size, BOOL keepOriginalFormat, REFIID iid,
                       void** picture) {
  static auto fn = Lookup<HRESULT(WINAPI*)(LPSTREAM, LONG, BOOL, REFIID, LPVOID*)>(
      "oleaut32.dll", "OleLoadPicture");
  if (picture) *picture = nullptr;
  return fn ? fn(stream, size, keepOriginalFormat, iid, picture) : E_NOTIMPL;
}

BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
  static auto fn = Lookup<BSTR(WINAPI*)(const OLECHAR*, UINT)>("oleaut32.dll", "SysAllocStringLen");
  return fn ? fn(text, length) : nullptr;
}

void SysFreeString(BSTR text) {
  static auto fn = Lookup<void(WINAPI*)(BSTR)>("oleaut32.dll", "SysFreeString");
  if (fn && text) fn(text);
}

UINT SysStringLen(BSTR text) {
  static auto fn = Lookup<UINT(WINAPI*)(BSTR)>("oleaut32.dll", "SysStringLen");
  return fn && text ? fn(text) : 0;
}

} // namespace olelib
