// The Unicode font of PDF documents (Debian's fonts-noto-core), as data URLs in a chunk of its own.
import regular from 'tillwick-fonts/NotoSansDevanagari-Regular.ttf?inline';
import bold from 'tillwick-fonts/NotoSansDevanagari-Bold.ttf?inline';

export { bold, regular };
