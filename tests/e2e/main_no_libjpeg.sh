#!/usr/bin/env bash
# The client and the updater decode their pictures with our own codec: neither program may link
# the general JPEG library that the tests and benchmarks use as a reference.
set -eu
for program in "$@"; do
  name=$(basename "$program")
  if readelf -d "$program" | grep -i 'NEEDED.*libjpeg'; then
    echo "$name needs libjpeg"
    exit 1
  fi
  if nm "$program" | grep -E ' [TtUu] (jpeg_(std_error|CreateDecompress|read_header|start_decompress)|tjInit)'; then
    echo "$name holds libjpeg symbols"
    exit 1
  fi
  # ... while the codec's own entry points are there
  nm "$program" | grep -q ' [Tt] _Z13JpegCodecRead' || { echo "$name lacks the codec"; exit 1; }
  echo "$name: own codec, no libjpeg"
done
