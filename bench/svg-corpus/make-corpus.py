#!/usr/bin/env python3
"""Writes the SVG comparison corpus: small documents by feature group, each
named <group>-<case>.svg, as drawing programs and hand-written files use
SVG. Usage: make-corpus.py <output folder>"""
import base64
import os
import struct
import sys
import zlib

NS = 'xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink"'


def svg(body, attrs='width="200" height="200"'):
    return '<?xml version="1.0" encoding="UTF-8"?>\n<svg %s %s>\n%s\n</svg>\n' % (NS, attrs, body)


def png_bytes(width, height, pixel):
    """A tiny RGB PNG; pixel(x, y) gives (r, g, b)."""
    raw = b''.join(b'\0' + b''.join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))


def checker_uri():
    data = png_bytes(8, 8, lambda x, y: (0, 0, 0) if (x // 4 + y // 4) % 2 else (255, 255, 255))
    return 'data:image/png;base64,' + base64.b64encode(data).decode()


CASES = {}


def case(group, name, text):
    CASES['%s-%s' % (group, name)] = text


# --- structure -------------------------------------------------------------
case('structure', 'group-fill', svg('<g fill="black"><rect x="20" y="20" width="60" height="60"/><rect x="120" y="120" width="60" height="60"/></g>'))
case('structure', 'use-defs', svg('<defs><rect id="r" width="50" height="50"/></defs><use xlink:href="#r" x="10" y="10"/><use xlink:href="#r" x="120" y="90"/>'))
case('structure', 'use-href-svg2', svg('<defs><circle id="c" r="30"/></defs><use href="#c" x="60" y="60"/><use href="#c" x="140" y="140"/>'))
case('structure', 'symbol-viewbox', svg('<symbol id="s" viewBox="0 0 10 10"><rect width="10" height="5"/></symbol><use href="#s" x="20" y="20" width="160" height="160"/>'))
case('structure', 'switch', svg('<switch><rect width="200" height="100" requiredFeatures="http://www.w3.org/TR/SVG11/feature#NoSuchFeature"/><circle cx="100" cy="100" r="80"/></switch>'))
case('structure', 'display-none', svg('<rect width="200" height="200" display="none"/><rect x="50" y="50" width="100" height="100"/>'))
case('structure', 'visibility', svg('<g visibility="hidden"><rect width="100" height="200"/><rect x="100" width="100" height="200" visibility="visible"/></g>'))
case('structure', 'opacity-group', svg('<g opacity="0.5"><rect width="200" height="100"/><rect y="50" width="100" height="150"/></g>'))
case('structure', 'a-link', svg('<a href="https://example.invalid/"><rect x="30" y="30" width="140" height="140"/></a>'))
case('structure', 'nested-use', svg('<defs><g id="a"><rect width="20" height="20"/></g><g id="b"><use href="#a"/><use href="#a" x="40"/></g></defs><use href="#b" y="20"/><use href="#b" y="100" x="60"/>'))

# --- shapes ----------------------------------------------------------------
case('shapes', 'rect-rounded', svg('<rect x="20" y="40" width="160" height="120" rx="40"/>'))
case('shapes', 'circle', svg('<circle cx="100" cy="100" r="70"/>'))
case('shapes', 'ellipse', svg('<ellipse cx="100" cy="100" rx="90" ry="40"/>'))
case('shapes', 'line', svg('<line x1="10" y1="10" x2="190" y2="190" stroke="black" stroke-width="20"/>'))
case('shapes', 'polyline', svg('<polyline points="10,190 50,10 90,190 130,10 170,190" fill="none" stroke="black" stroke-width="12"/>'))
case('shapes', 'polygon-star', svg('<polygon points="100,10 40,190 190,70 10,70 160,190"/>'))
case('shapes', 'polygon-evenodd', svg('<polygon points="100,10 40,190 190,70 10,70 160,190" fill-rule="evenodd"/>'))
case('shapes', 'path-arcs', svg('<path d="M20 100 A80 80 0 0 1 180 100 A80 40 0 0 1 20 100Z"/>'))
case('shapes', 'path-curves', svg('<path d="M10 180 C40 10 160 10 190 180 Q100 100 10 180z"/>'))
case('shapes', 'path-relative', svg('<path d="m20 20h160v40h-120v40h120v80h-160v-40h120v-40h-120z"/>'))
case('shapes', 'rect-percent', svg('<rect x="25%" y="25%" width="50%" height="50%"/>'))
case('shapes', 'rect-rx-only', svg('<rect x="20" y="20" width="160" height="160" rx="30"/>'))

# --- painting --------------------------------------------------------------
case('painting', 'stroke-wide', svg('<rect x="40" y="40" width="120" height="120" fill="none" stroke="black" stroke-width="30"/>'))
case('painting', 'dasharray', svg('<line x1="10" y1="100" x2="190" y2="100" stroke="black" stroke-width="40" stroke-dasharray="30 20"/>'))
case('painting', 'linejoin-miter', svg('<polyline points="20,180 100,20 180,180" fill="none" stroke="black" stroke-width="30" stroke-linejoin="miter"/>'))
case('painting', 'linecap-round', svg('<line x1="40" y1="100" x2="160" y2="100" stroke="black" stroke-width="60" stroke-linecap="round"/>'))
case('painting', 'fill-opacity', svg('<rect width="200" height="200" fill="black" fill-opacity="0.5"/>'))
case('painting', 'rgba-colour', svg('<rect width="200" height="100" fill="rgb(0,0,0)"/><rect y="100" width="200" height="100" fill="#808080"/>'))
case('painting', 'currentcolor', svg('<g color="black"><rect width="100" height="200" fill="currentColor"/></g>'))
case('painting', 'named-colours', svg('<rect width="100" height="200" fill="navy"/><rect x="100" width="100" height="200" fill="darkgray"/>'))
case('painting', 'fill-none-stroke', svg('<circle cx="100" cy="100" r="70" fill="none" stroke="black" stroke-width="25"/>'))
case('painting', 'stroke-opacity', svg('<circle cx="100" cy="100" r="70" fill="none" stroke="black" stroke-width="40" stroke-opacity="0.4"/>'))
case('painting', 'paint-order', svg('<text x="10" y="130" font-size="100" font-family="DejaVu Sans" fill="white" stroke="black" stroke-width="16" paint-order="stroke">Ab</text>'))
case('painting', 'hsl-colour', svg('<rect width="200" height="200" style="fill:hsl(0,0%,20%)"/>'))

# --- CSS as illustration tools write it ------------------------------------
case('css', 'class-fill', svg('<style>.st0{fill:#000000;}.st1{fill:#FFFFFF;}</style><rect class="st0" width="200" height="200"/><rect class="st1" x="50" y="50" width="100" height="100"/>'))
case('css', 'class-stroke-own-width', svg('<style>.st0{fill:none;stroke:#000;}</style><rect class="st0" x="30" y="30" width="140" height="140" stroke-width="20"/>'))
case('css', 'class-circle', svg('<style>.dot{fill:#000}</style><circle class="dot" cx="100" cy="100" r="60"/>'))
case('css', 'inline-style-circle', svg('<circle style="fill:#000;stroke:none" cx="100" cy="100" r="60"/>'))
case('css', 'cdata-style', svg('<defs><style type="text/css"><![CDATA[\n .cls-1{fill:#231f20;}\n .cls-2{fill:none;stroke:#231f20;stroke-miterlimit:10;stroke-width:12px;}\n]]></style></defs><rect class="cls-1" x="20" y="20" width="70" height="160"/><circle class="cls-2" cx="145" cy="100" r="40"/>'))
case('css', 'id-selector', svg('<style>#box{fill:black}</style><rect id="box" x="40" y="40" width="120" height="120" fill="white"/>'))
case('css', 'descendant', svg('<style>g.dark rect{fill:black}</style><rect width="100" height="200" fill="white"/><g class="dark"><rect x="100" width="100" height="200" fill="white"/></g>'))
case('css', 'multiple-classes', svg('<style>.a{fill:black}.b{opacity:0.5}</style><rect class="a b" width="200" height="200"/>'))
case('css', 'important', svg('<style>rect{fill:black !important}</style><rect width="200" height="200" style="fill:white"/>'))
case('css', 'style-beats-attribute', svg('<style>.w{fill:white}</style><rect width="200" height="200" fill="black"/><rect class="w" x="50" y="50" width="100" height="100" fill="black"/>'))
case('css', 'type-selector', svg('<style>circle{fill:black}</style><circle cx="100" cy="100" r="80"/>'))
case('css', 'universal-stroke', svg('<style>*{stroke:black;stroke-width:10}</style><line x1="0" y1="100" x2="200" y2="100"/><line x1="100" y1="0" x2="100" y2="200"/>'))

# --- gradients -------------------------------------------------------------
case('gradients', 'linear', svg('<linearGradient id="g"><stop offset="0" stop-color="#000"/><stop offset="1" stop-color="#fff"/></linearGradient><rect width="200" height="200" fill="url(#g)"/>'))
case('gradients', 'linear-vertical', svg('<linearGradient id="g" x2="0" y2="1"><stop offset="0" stop-color="#000"/><stop offset="1" stop-color="#fff"/></linearGradient><rect width="200" height="200" fill="url(#g)"/>'))
case('gradients', 'linear-userspace', svg('<linearGradient id="g" gradientUnits="userSpaceOnUse" x1="0" y1="0" x2="200" y2="0"><stop offset="0.5" stop-color="#000"/><stop offset="0.5" stop-color="#fff"/></linearGradient><rect width="200" height="200" fill="url(#g)"/>'))
case('gradients', 'radial-default', svg('<radialGradient id="g"><stop offset="0" stop-color="#000"/><stop offset="1" stop-color="#fff"/></radialGradient><rect width="200" height="200" fill="url(#g)"/>'))
case('gradients', 'radial-default-circle', svg('<defs><radialGradient id="g"><stop offset="0.3" stop-color="black"/><stop offset="1" stop-color="white"/></radialGradient></defs><circle cx="100" cy="100" r="90" fill="url(#g)"/>'))
case('gradients', 'radial-focal', svg('<radialGradient id="g" cx="0.5" cy="0.5" r="0.5" fx="0.2" fy="0.2"><stop offset="0" stop-color="#fff"/><stop offset="1" stop-color="#000"/></radialGradient><rect width="200" height="200" fill="url(#g)"/>'))
case('gradients', 'radial-userspace', svg('<radialGradient id="g" gradientUnits="userSpaceOnUse" cx="50" cy="50" r="100"><stop offset="0" stop-color="#000"/><stop offset="1" stop-color="#fff"/></radialGradient><rect width="200" height="200" fill="url(#g)"/>'))
case('gradients', 'spread-reflect', svg('<linearGradient id="g" x2="0.25" spreadMethod="reflect"><stop offset="0" stop-color="#000"/><stop offset="1" stop-color="#fff"/></linearGradient><rect width="200" height="200" fill="url(#g)"/>'))
case('gradients', 'spread-repeat', svg('<linearGradient id="g" x2="0.25" spreadMethod="repeat"><stop offset="0" stop-color="#000"/><stop offset="1" stop-color="#fff"/></linearGradient><rect width="200" height="200" fill="url(#g)"/>'))
case('gradients', 'href-template', svg('<linearGradient id="base"><stop offset="0" stop-color="#000"/><stop offset="1" stop-color="#fff"/></linearGradient><linearGradient id="g" href="#base" x1="1" x2="0"/><rect width="200" height="200" fill="url(#g)"/>'))
case('gradients', 'radial-href-template', svg('<linearGradient id="stops"><stop offset="0" stop-color="#000"/><stop offset="1" stop-color="#fff"/></linearGradient><radialGradient id="g" xlink:href="#stops"/><rect width="200" height="200" fill="url(#g)"/>'))
case('gradients', 'gradient-transform', svg('<linearGradient id="g" gradientTransform="rotate(90)"><stop offset="0" stop-color="#000"/><stop offset="1" stop-color="#fff"/></linearGradient><rect width="200" height="200" fill="url(#g)"/>'))
case('gradients', 'stroke-gradient', svg('<linearGradient id="g"><stop offset="0" stop-color="#000"/><stop offset="1" stop-color="#fff"/></linearGradient><circle cx="100" cy="100" r="70" fill="none" stroke="url(#g)" stroke-width="40"/>'))
case('gradients', 'stop-opacity', svg('<linearGradient id="g"><stop offset="0" stop-color="#000" stop-opacity="1"/><stop offset="1" stop-color="#000" stop-opacity="0"/></linearGradient><rect width="200" height="200" fill="url(#g)"/>'))
case('gradients', 'css-stops', svg('<style>.s0{stop-color:#000}.s1{stop-color:#fff}</style><radialGradient id="g" cx="100" cy="100" r="100" gradientUnits="userSpaceOnUse"><stop class="s0" offset="0"/><stop class="s1" offset="1"/></radialGradient><rect width="200" height="200" fill="url(#g)"/>'))

# --- patterns --------------------------------------------------------------
case('patterns', 'checker', svg('<pattern id="p" width="40" height="40" patternUnits="userSpaceOnUse"><rect width="20" height="20"/><rect x="20" y="20" width="20" height="20"/></pattern><rect width="200" height="200" fill="url(#p)"/>'))
case('patterns', 'stripes', svg('<pattern id="p" width="50" height="10" patternUnits="userSpaceOnUse"><rect width="25" height="10"/></pattern><rect width="200" height="200" fill="url(#p)"/>'))
case('patterns', 'bbox-units', svg('<pattern id="p" width="0.5" height="0.5"><rect width="50" height="50"/></pattern><rect width="200" height="200" fill="url(#p)"/>'))
case('patterns', 'viewbox', svg('<pattern id="p" width="100" height="100" patternUnits="userSpaceOnUse" viewBox="0 0 2 2"><rect width="1" height="1"/></pattern><rect width="200" height="200" fill="url(#p)"/>'))
case('patterns', 'transform', svg('<pattern id="p" width="40" height="200" patternUnits="userSpaceOnUse" patternTransform="rotate(45 100 100)"><rect width="20" height="200"/></pattern><rect width="200" height="200" fill="url(#p)"/>'))
case('patterns', 'content-units', svg('<pattern id="p" width="1" height="1" patternContentUnits="objectBoundingBox"><circle cx="0.5" cy="0.5" r="0.4"/></pattern><rect x="20" y="20" width="160" height="160" fill="url(#p)"/>'))
case('patterns', 'stroke-pattern', svg('<pattern id="p" width="20" height="20" patternUnits="userSpaceOnUse"><rect width="10" height="20"/></pattern><circle cx="100" cy="100" r="60" fill="none" stroke="url(#p)" stroke-width="50"/>'))
case('patterns', 'href-pattern', svg('<pattern id="a" width="40" height="40" patternUnits="userSpaceOnUse"><circle cx="20" cy="20" r="15"/></pattern><pattern id="p" href="#a"/><rect width="200" height="200" fill="url(#p)"/>'))
case('patterns', 'image-pattern', svg('<pattern id="p" width="50" height="50" patternUnits="userSpaceOnUse"><image width="50" height="50" href="%s" style="image-rendering:pixelated"/></pattern><rect width="200" height="200" fill="url(#p)"/>' % checker_uri()))

# --- clip paths ------------------------------------------------------------
case('clip', 'circle', svg('<clipPath id="c"><circle cx="100" cy="100" r="60"/></clipPath><rect width="200" height="200" clip-path="url(#c)"/>'))
case('clip', 'bbox-units', svg('<clipPath id="c" clipPathUnits="objectBoundingBox"><rect width="0.5" height="1"/></clipPath><rect x="20" y="20" width="160" height="160" clip-path="url(#c)"/>'))
case('clip', 'on-group', svg('<clipPath id="c"><rect x="50" y="0" width="100" height="200"/></clipPath><g clip-path="url(#c)"><rect width="200" height="100"/><circle cx="100" cy="150" r="50"/></g>'))
case('clip', 'text-clip', svg('<clipPath id="c"><text x="10" y="150" font-family="DejaVu Sans" font-weight="bold" font-size="150">H</text></clipPath><rect width="200" height="200" clip-path="url(#c)"/>'))
case('clip', 'clip-rule', svg('<clipPath id="c"><path clip-rule="evenodd" d="M20 20h160v160h-160z M60 60h80v80h-80z"/></clipPath><rect width="200" height="200" clip-path="url(#c)"/>'))
case('clip', 'transformed', svg('<clipPath id="c"><rect x="50" y="50" width="100" height="100" transform="rotate(45 100 100)"/></clipPath><rect width="200" height="200" clip-path="url(#c)"/>'))
case('clip', 'nested-clip', svg('<clipPath id="a"><circle cx="100" cy="100" r="90"/></clipPath><clipPath id="b" clip-path="url(#a)"><rect width="100" height="200"/></clipPath><rect width="200" height="200" clip-path="url(#b)"/>'))
case('clip', 'use-in-clip', svg('<defs><circle id="d" cx="100" cy="100" r="70"/></defs><clipPath id="c"><use href="#d"/></clipPath><rect width="200" height="200" clip-path="url(#c)"/>'))
case('clip', 'css-clip', svg('<style>.clipped{clip-path:url(#c)}</style><clipPath id="c"><rect width="100" height="100"/></clipPath><rect class="clipped" width="200" height="200"/>'))
case('clip', 'logo-export', svg('<defs><clipPath id="clip-path"><rect x="10" y="10" width="180" height="90" fill="none"/></clipPath></defs><g clip-path="url(#clip-path)"><circle cx="100" cy="100" r="90"/></g>'))

# --- masks -----------------------------------------------------------------
case('mask', 'white-rect', svg('<mask id="m"><rect width="100" height="200" fill="white"/></mask><rect width="200" height="200" mask="url(#m)"/>'))
case('mask', 'luminance-grey', svg('<mask id="m"><rect width="200" height="200" fill="#808080"/></mask><rect width="200" height="200" mask="url(#m)"/>'))
case('mask', 'gradient', svg('<linearGradient id="g"><stop offset="0" stop-color="white"/><stop offset="1" stop-color="black"/></linearGradient><mask id="m"><rect width="200" height="200" fill="url(#g)"/></mask><rect width="200" height="200" mask="url(#m)"/>'))
case('mask', 'circle-hole', svg('<mask id="m"><rect width="200" height="200" fill="white"/><circle cx="100" cy="100" r="50" fill="black"/></mask><rect width="200" height="200" mask="url(#m)"/>'))
case('mask', 'bbox-units', svg('<mask id="m" maskContentUnits="objectBoundingBox"><rect width="0.5" height="0.5" fill="white"/></mask><rect x="20" y="20" width="160" height="160" mask="url(#m)"/>'))
case('mask', 'mask-on-group', svg('<mask id="m"><circle cx="100" cy="100" r="80" fill="white"/></mask><g mask="url(#m)"><rect width="200" height="200"/></g>'))
case('mask', 'mask-type-alpha', svg('<mask id="m" style="mask-type:alpha"><rect width="100" height="200" fill="black"/></mask><rect width="200" height="200" mask="url(#m)"/>'))
case('mask', 'opacity-in-mask', svg('<mask id="m"><rect width="200" height="200" fill="white" opacity="0.3"/></mask><rect width="200" height="200" mask="url(#m)"/>'))

# --- markers ---------------------------------------------------------------
ARROW = '<marker id="m" viewBox="0 0 10 10" refX="5" refY="5" markerWidth="6" markerHeight="6" orient="auto"><path d="M0 0L10 5L0 10z"/></marker>'
case('markers', 'end-arrow', svg(ARROW + '<line x1="20" y1="100" x2="150" y2="100" stroke="black" stroke-width="8" marker-end="url(#m)"/>'))
case('markers', 'start-mid-end', svg(ARROW + '<polyline points="20,180 100,20 180,180" fill="none" stroke="black" stroke-width="6" marker-start="url(#m)" marker-mid="url(#m)" marker-end="url(#m)"/>'))
case('markers', 'user-space', svg('<marker id="m" markerUnits="userSpaceOnUse" markerWidth="60" markerHeight="60" refX="30" refY="30"><circle cx="30" cy="30" r="30"/></marker><path d="M40 40L160 160" stroke="black" marker-start="url(#m)" marker-end="url(#m)"/>'))
case('markers', 'orient-angle', svg('<marker id="m" markerWidth="40" markerHeight="40" refX="0" refY="10" markerUnits="userSpaceOnUse" orient="45"><rect width="40" height="20"/></marker><path d="M60 100L140 100" stroke="black" stroke-width="2" marker-end="url(#m)"/>'))
case('markers', 'css-marker', svg(ARROW + '<style>path{marker:url(#m)}</style><path d="M20 20L100 100L180 20" fill="none" stroke="black" stroke-width="6"/>'))
case('markers', 'dots-on-path', svg('<marker id="d" markerWidth="20" markerHeight="20" refX="10" refY="10" markerUnits="userSpaceOnUse"><circle cx="10" cy="10" r="10"/></marker><path d="M20 100 L60 60 L100 100 L140 60 L180 100" fill="none" stroke="black" marker-mid="url(#d)"/>'))
case('markers', 'auto-start-reverse', svg(ARROW.replace('orient="auto"', 'orient="auto-start-reverse"') + '<line x1="30" y1="100" x2="170" y2="100" stroke="black" stroke-width="8" marker-start="url(#m)" marker-end="url(#m)"/>'))

# --- nested and sized <svg> -------------------------------------------------
case('nested', 'viewbox', svg('<svg x="50" y="50" width="100" height="100" viewBox="0 0 10 10"><rect width="10" height="10"/></svg>'))
case('nested', 'viewbox-aspect', svg('<svg width="200" height="100" viewBox="0 0 10 10"><rect width="10" height="10"/></svg>'))
case('nested', 'viewbox-none', svg('<svg width="200" height="100" viewBox="0 0 10 10" preserveAspectRatio="none"><rect width="10" height="10"/></svg>'))
case('nested', 'overflow-clip', svg('<svg x="20" y="20" width="80" height="80"><circle cx="80" cy="80" r="80"/></svg>'))
case('nested', 'overflow-visible', svg('<svg x="20" y="20" width="80" height="80" overflow="visible"><circle cx="80" cy="80" r="80"/></svg>'))
case('nested', 'percent-size', svg('<svg width="50%" height="50%" viewBox="0 0 1 1"><rect width="1" height="1"/></svg>'))
case('root', 'viewbox-only', svg('<rect width="50" height="100"/>', 'viewBox="0 0 100 100"'))
case('root', 'mm-size', svg('<rect width="50" height="100"/>', 'width="50mm" height="50mm" viewBox="0 0 100 100"'))
case('root', 'pt-size', svg('<circle cx="50" cy="50" r="40"/>', 'width="72pt" height="72pt" viewBox="0 0 100 100"'))
case('root', 'percent-size', svg('<rect width="200" height="100"/>', 'width="100%" height="100%" viewBox="0 0 200 200"'))
case('root', 'no-size', svg('<rect x="10" y="10" width="180" height="80"/>', ''))
case('root', 'aspect-slice', svg('<circle cx="50" cy="50" r="50"/>', 'width="200" height="100" viewBox="0 0 100 100" preserveAspectRatio="xMidYMid slice"'))
case('root', 'aspect-xmin', svg('<rect width="100" height="100"/>', 'width="200" height="100" viewBox="0 0 100 100" preserveAspectRatio="xMinYMin meet"'))
case('root', 'viewbox-offset-negative', svg('<circle r="50"/>', 'width="200" height="200" viewBox="-50 -50 100 100"'))

# --- transforms ------------------------------------------------------------
case('transforms', 'rotate', svg('<rect x="50" y="90" width="100" height="20" transform="rotate(45 100 100)"/>'))
case('transforms', 'scale', svg('<rect width="20" height="20" transform="scale(5)"/>'))
case('transforms', 'translate-scale', svg('<g transform="translate(100 100) scale(2 0.5)"><rect x="-40" y="-80" width="80" height="160"/></g>'))
case('transforms', 'matrix', svg('<rect width="100" height="100" transform="matrix(1 0 0.5 1 0 50)"/>'))
case('transforms', 'skewx', svg('<rect x="20" y="20" width="80" height="160" transform="skewX(20)"/>'))
case('transforms', 'nested-groups', svg('<g transform="translate(100,100)"><g transform="rotate(30)"><g transform="scale(1.5)"><rect x="-30" y="-30" width="60" height="60"/></g></g></g>'))
case('transforms', 'css-transform', svg('<style>.t{transform:rotate(45deg);transform-origin:100px 100px}</style><rect class="t" x="50" y="90" width="100" height="20"/>'))
case('transforms', 'comma-list', svg('<rect width="40" height="40" transform="translate(20,20),scale(2),rotate(10)"/>'))

# --- text ------------------------------------------------------------------
case('text', 'plain', svg('<text x="10" y="130" font-family="DejaVu Sans" font-size="100">Hi</text>'))
case('text', 'anchor-middle', svg('<text x="100" y="130" text-anchor="middle" font-family="DejaVu Sans" font-size="100">M</text>'))
case('text', 'tspan', svg('<text x="10" y="80" font-family="DejaVu Sans" font-size="60">A<tspan x="10" dy="80" font-weight="bold">B</tspan></text>'))
case('text', 'bold-serif', svg('<text x="10" y="140" font-family="Liberation Serif" font-weight="bold" font-size="120">Ty</text>'))
case('text', 'css-font', svg('<style>.t{font-family:DejaVu Sans;font-size:110px;font-weight:700}</style><text class="t" x="10" y="140">W</text>'))
case('text', 'stroked', svg('<text x="10" y="140" font-family="DejaVu Sans" font-size="120" fill="none" stroke="black" stroke-width="6">O</text>'))
case('text', 'rotated', svg('<text x="100" y="100" transform="rotate(90 100 100)" text-anchor="middle" font-family="DejaVu Sans" font-size="60">ABC</text>'))
case('text', 'textpath', svg('<path id="p" d="M20 150 Q100 20 180 150" fill="none"/><text font-family="DejaVu Sans" font-size="40"><textPath href="#p">curve</textPath></text>'))
case('text', 'letter-spacing', svg('<text x="5" y="120" letter-spacing="20" font-family="DejaVu Sans" font-size="50">III</text>'))
case('text', 'em-units', svg('<g font-size="20"><text x="10" y="150" font-family="DejaVu Sans" font-size="6em">X</text></g>'))

# --- embedded pictures ------------------------------------------------------
case('image', 'png', svg('<image x="20" y="20" width="160" height="160" href="%s" style="image-rendering:pixelated"/>' % checker_uri()))
case('image', 'png-aspect', svg('<image x="0" y="50" width="200" height="100" preserveAspectRatio="xMidYMid meet" xlink:href="%s" style="image-rendering:pixelated"/>' % checker_uri()))

# --- vector editor files, plain and optimised --------------------------------
INKSCAPE = '''<?xml version="1.0" encoding="UTF-8" standalone="no"?>
<!-- Created with a vector editor -->
<svg
   width="210mm"
   height="148mm"
   viewBox="0 0 210 148"
   version="1.1"
   id="svg5"
   xmlns:inkscape="http://www.inkscape.org/namespaces/inkscape"
   xmlns:sodipodi="http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd"
   xmlns="http://www.w3.org/2000/svg"
   xmlns:svg="http://www.w3.org/2000/svg">
  <sodipodi:namedview id="namedview7" pagecolor="#ffffff" bordercolor="#666666" inkscape:document-units="mm" />
  <defs id="defs2">
    <linearGradient inkscape:collect="always" id="linearGradient1">
      <stop style="stop-color:#000000;stop-opacity:1;" offset="0" id="stop1" />
      <stop style="stop-color:#000000;stop-opacity:0;" offset="1" id="stop2" />
    </linearGradient>
    <radialGradient inkscape:collect="always" xlink:href="#linearGradient1" id="radialGradient3" cx="150" cy="74" fx="150" fy="74" r="40" gradientUnits="userSpaceOnUse" xmlns:xlink="http://www.w3.org/1999/xlink" />
  </defs>
  <g inkscape:label="Layer 1" inkscape:groupmode="layer" id="layer1">
    <rect style="fill:#000000;fill-opacity:1;stroke:none;stroke-width:0.264583" id="rect1" width="80" height="60" x="20" y="44" ry="12" />
    <circle style="fill:url(#radialGradient3);fill-opacity:1;stroke:#000000;stroke-width:4;stroke-opacity:1" id="path2" cx="150" cy="74" r="40" />
    <path style="fill:none;stroke:#000000;stroke-width:3;stroke-linecap:round;stroke-linejoin:round" d="m 20,20 c 40,-10 130,-10 170,0" id="path3" sodipodi:nodetypes="cc" />
  </g>
</svg>
'''
case('editor', 'inkscape-plain', INKSCAPE)
case('editor', 'inkscape-layer-transform', INKSCAPE.replace('id="layer1">', 'id="layer1" transform="translate(-10,5)">'))
case('editor', 'optimised-inkscape', '<svg xmlns="http://www.w3.org/2000/svg" width="793.7" height="559.4" viewBox="0 0 210 148"><defs><radialGradient id="a" cx="150" cy="74" r="40" fx="150" fy="74" gradientUnits="userSpaceOnUse"><stop offset="0"/><stop offset="1" stop-opacity="0"/></radialGradient></defs><rect width="80" height="60" x="20" y="44" ry="12"/><circle cx="150" cy="74" r="40" fill="url(#a)" stroke="#000" stroke-width="4"/><path fill="none" stroke="#000" stroke-linecap="round" stroke-linejoin="round" stroke-width="3" d="M20 20c40-10 130-10 170 0"/></svg>')
ILLUSTRATOR = '''<?xml version="1.0" encoding="utf-8"?>
<!-- Generator: an illustration tool, SVG Export Plug-In -->
<svg version="1.1" id="Layer_1" xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" x="0px" y="0px"
\t viewBox="0 0 200 200" style="enable-background:new 0 0 200 200;" xml:space="preserve">
<style type="text/css">
\t.st0{fill:#1D1D1B;}
\t.st1{fill:none;stroke:#1D1D1B;stroke-width:8;stroke-miterlimit:10;}
\t.st2{clip-path:url(#SVGID_2_);fill:#1D1D1B;}
</style>
<g>
\t<defs>
\t\t<rect id="SVGID_1_" x="20" y="20" width="160" height="80"/>
\t</defs>
\t<clipPath id="SVGID_2_">
\t\t<use xlink:href="#SVGID_1_"  style="overflow:visible;"/>
\t</clipPath>
\t<circle class="st2" cx="100" cy="100" r="80"/>
</g>
<rect x="30" y="120" class="st0" width="140" height="50"/>
<circle class="st1" cx="100" cy="60" r="20" stroke="#1D1D1B"/>
</svg>
'''
case('editor', 'illustrator-classes', ILLUSTRATOR)
case('editor', 'illustrator-optimised', '<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" viewBox="0 0 200 200"><defs><clipPath id="b"><use xlink:href="#a" overflow="visible"/></clipPath><path id="a" d="M20 20h160v80H20z"/></defs><circle cx="100" cy="100" r="80" fill="#1d1d1b" clip-path="url(#b)"/><path fill="#1d1d1b" d="M30 120h140v50H30z"/><circle cx="100" cy="60" r="20" fill="none" stroke="#1d1d1b" stroke-miterlimit="10" stroke-width="8"/></svg>')
case('editor', 'figma-export', '<svg width="200" height="200" viewBox="0 0 200 200" fill="none" xmlns="http://www.w3.org/2000/svg"><g clip-path="url(#clip0_1_2)"><rect width="200" height="200" fill="white"/><circle cx="100" cy="100" r="70" fill="#111111"/><path d="M40 160L160 40" stroke="white" stroke-width="16"/></g><defs><clipPath id="clip0_1_2"><rect width="200" height="200" fill="white"/></clipPath></defs></svg>')
case('editor', 'figma-mask', '<svg width="200" height="200" viewBox="0 0 200 200" fill="none" xmlns="http://www.w3.org/2000/svg"><mask id="mask0" style="mask-type:alpha" maskUnits="userSpaceOnUse" x="0" y="0" width="200" height="200"><circle cx="100" cy="100" r="80" fill="#C4C4C4"/></mask><g mask="url(#mask0)"><rect width="200" height="100" fill="black"/></g></svg>')
case('editor', 'icon-24-currentcolor', '<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24" fill="none" stroke="currentColor" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"><circle cx="12" cy="12" r="10"/><path d="M12 6v6l4 2"/></svg>')
case('editor', 'icon-material', '<svg xmlns="http://www.w3.org/2000/svg" height="24" viewBox="0 0 24 24" width="24"><path d="M0 0h24v24H0z" fill="none"/><path d="M12 2C6.48 2 2 6.48 2 12s4.48 10 10 10 10-4.48 10-10S17.52 2 12 2zm0 18c-4.41 0-8-3.59-8-8s3.59-8 8-8 8 3.59 8 8-3.59 8-8 8z"/></svg>')
case('editor', 'draw-export', svg('<g><rect x="10" y="10" width="80" height="40" rx="6" ry="6" fill="#ffffff" stroke="#000000" stroke-width="4" pointer-events="all"/><path d="M 90 30 L 150 30" fill="none" stroke="#000000" stroke-width="4" stroke-miterlimit="10" pointer-events="stroke"/><path d="M 160 30 L 145 38 L 145 22 Z" fill="#000000" stroke="#000000" stroke-width="4"/></g>', 'width="200px" height="60px" viewBox="-0.5 -0.5 200 60"'))
case('editor', 'compact-path-numbers', '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 20 20"><path d="M2.5.5h15a2 2 0 012 2v15a2 2 0 01-2 2h-15a2 2 0 01-2-2v-15a2 2 0 012-2zM5 5v10h10V5z" fill-rule="evenodd"/></svg>')

# --- the drawn-wrong cases as reported ---------------------------------------
case('reported', 'class-stroke-with-attribute', svg('<style>.s{stroke:#000;stroke-width:20}</style><rect class="s" x="40" y="40" width="120" height="120" fill="none" stroke-width="20"/>'))
case('reported', 'class-circle', svg('<style>.c{fill:#000}</style><circle class="c" cx="100" cy="100" r="70"/>'))
case('reported', 'radial-default', svg('<radialGradient id="g"><stop offset="0.5" stop-color="#000"/><stop offset="0.5" stop-color="#fff"/></radialGradient><rect width="200" height="200" fill="url(#g)"/>'))
case('reported', 'nested-viewbox', svg('<svg x="0" y="0" width="100" height="100" viewBox="0 0 400 400"><rect width="400" height="400"/></svg>'))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else 'svg-corpus'
    os.makedirs(out, exist_ok=True)
    for name, text in sorted(CASES.items()):
        with open(os.path.join(out, name + '.svg'), 'w', encoding='utf-8') as f:
            f.write(text)
    print('%d documents in %s' % (len(CASES), out))


if __name__ == '__main__':
    main()
